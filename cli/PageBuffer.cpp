#include "cli/PageBuffer.h"

#include <cstdlib>
#include <new>
#include <unistd.h>

PageBuffer::PageBuffer(std::size_t size) : m_size(size)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + page - 1) / page * page;
    m_data.reset(static_cast<char*>(std::aligned_alloc(page, rounded)));
    if (!m_data)
        throw std::bad_alloc();
}

void PageBuffer::Free::operator()(char* p) const
{
    std::free(p);
}
