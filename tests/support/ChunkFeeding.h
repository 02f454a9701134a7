#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

// Hands `feed` the text in chunks whose sizes cycle through `sizes` (a size of 0 hands it an
// empty chunk; the sizes must not all be 0).
template <class Feed>
void FeedInChunks(std::string_view text, const std::vector<std::size_t>& sizes, const Feed& feed)
{
    for (std::size_t k = 0; !text.empty(); ++k) {
        const std::size_t take = std::min(sizes[k % sizes.size()], text.size());
        feed(text.substr(0, take));
        text.remove_prefix(take);
    }
}
