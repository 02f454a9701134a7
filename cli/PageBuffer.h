#pragma once

#include <cstddef>
#include <memory>
#include <span>

// A buffer that starts on a memory page boundary. read() into a buffer from malloc, which
// starts 16 bytes past a boundary, measured at a quarter of the speed.
class PageBuffer
{
public:
    explicit PageBuffer(std::size_t size);

    std::span<char> span() const { return {m_data.get(), m_size}; }

private:
    struct Free
    {
        void operator()(char* p) const;
    };
    std::unique_ptr<char, Free> m_data;
    std::size_t m_size;
};
