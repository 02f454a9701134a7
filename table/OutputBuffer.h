#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace decoding {

// The bytes a decoder writes: page-aligned memory that grows as needed, with room kept past
// the bytes for the kernels' overrun, and never filled with zeros first.
class OutputBuffer
{
public:
    std::string_view view() const { return {m_data.get(), m_size}; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }

    // The end of the bytes, with room for `bytes` more plus OverrunSlack.
    char* Room(std::size_t bytes);
    // Room for `bytes` in all, taken at once rather than grown into.
    void Reserve(std::size_t bytes);
    // The bytes now end at `end` (within the room).
    void SetEnd(const char* end);
    // Copies `bytes` to the end, clear of 4K aliasing (CopyClearOfAliasing).
    void Append(std::string_view bytes);

private:
    struct Free
    {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], Free> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// A load waits on an earlier store whose address has the same low 12 bits ("4K aliasing"). A
// forward copy whose destination lies a little ahead of its source in those bits keeps running
// into its own stores (glibc's memcpy then ran 3 times slower): such a copy runs backwards.
void CopyClearOfAliasing(char* destination, const char* source, std::size_t n);

// Whether writing at `destination` while reading from `source` runs into 4K aliasing.
bool Aliases(const void* source, const void* destination);

} // namespace decoding
