#include "table/OutputBuffer.h"

#include "table/DecodingTables.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace decoding {

namespace {

constexpr std::uintptr_t Page = 4096;

// How far ahead of its source a destination runs into the source's stores.
constexpr std::uintptr_t AliasingReach = 512;

} // namespace

bool Aliases(const void* source, const void* destination)
{
    const auto from = reinterpret_cast<std::uintptr_t>(source);
    const auto to = reinterpret_cast<std::uintptr_t>(destination);
    return (to - from) % Page < AliasingReach;
}

void CopyClearOfAliasing(char* destination, const char* source, std::size_t n)
{
    if (n == 0)
        return; // an empty buffer's view may have no data at all
    if (!Aliases(source, destination)) {
        std::memcpy(destination, source, n);
        return;
    }
    // From the end backwards: the loads never follow a store to their page offset.
    while (n >= 32) {
        n -= 32;
        std::memcpy(destination + n, source + n, 32);
        // Keeps the compiler from turning the loop back into a call of memcpy or memmove.
        asm volatile("" ::: "memory");
    }
    std::memcpy(destination, source, n);
}

void OutputBuffer::Free::operator()(char* p) const
{
    std::free(p);
}

char* OutputBuffer::Room(std::size_t bytes)
{
    const std::size_t needed = m_size + bytes + OverrunSlack;
    if (needed > m_capacity) {
        const std::size_t capacity = (std::max(needed, 2 * m_capacity) + Page - 1) / Page * Page;
        std::unique_ptr<char[], Free> grown(static_cast<char*>(std::aligned_alloc(Page, capacity)));
        if (!grown)
            throw std::bad_alloc();
        if (m_size > 0)
            std::memcpy(grown.get(), m_data.get(), m_size);
        m_data = std::move(grown);
        m_capacity = capacity;
    }
    return m_data.get() + m_size;
}

void OutputBuffer::Reserve(std::size_t bytes)
{
    if (bytes > m_size)
        Room(bytes - m_size);
}

void OutputBuffer::SetEnd(const char* end)
{
    assert(end >= m_data.get() && static_cast<std::size_t>(end - m_data.get()) <= m_capacity);
    m_size = static_cast<std::size_t>(end - m_data.get());
}

void OutputBuffer::Append(std::string_view bytes)
{
    CopyClearOfAliasing(Room(bytes.size()), bytes.data(), bytes.size());
    m_size += bytes.size();
}

} // namespace decoding
