/*
 * Records covered pixels one bit each, 64 to a word, row after row. Add and Covers both clip to
 * the picture first, then walk the rectangle word by word through EachWord.
 */
#include "CoverMask.h"

namespace trovik::plotara {

// Negative sizes count as zero; 150 pixels take (150 + 63) / 64 = 3 words per row, all bits clear
// at the start.
CoverMask::CoverMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      wordsPerRow_((width_ + 63) / 64),
      bits_(static_cast<size_t>(wordsPerRow_) * static_cast<size_t>(height_)) {}

QRect CoverMask::Clip(const QRect& rect) const {
    return rect & QRect(0, 0, width_, height_);
}

// Calls visit(row, word within the row, the rectangle's bits in that word) for each word of
// each row of the clipped rectangle; stops at the first call that returns false.
template <class Visit>
bool CoverMask::EachWord(const QRect& clipped, Visit visit) {
    const int firstWord = clipped.left() / 64, lastWord = clipped.right() / 64;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int w = firstWord; w <= lastWord; ++w) {
            const int from = w == firstWord ? clipped.left() % 64 : 0;
            const int to = w == lastWord ? clipped.right() % 64 : 63;  // inclusive
            // A shift by 64 is undefined, hence all ones up to bit 63; left 10, right 129 gives
            // bits 10 to 63, then all bits, then bits 0 and 1.
            const uint64_t high = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
            const uint64_t bits = high & ~((uint64_t{1} << from) - 1);
            if (!visit(y, w, bits)) {
                return false;
            }
        }
    }
    return true;
}

void CoverMask::Add(const QRect& rect) {
    const QRect clipped = Clip(rect);
    if (clipped.isEmpty()) {
        return;
    }
    EachWord(clipped, [&](int y, int w, uint64_t bits) {
        bits_[static_cast<size_t>(y) * wordsPerRow_ + w] |= bits;
        return true;
    });
}

bool CoverMask::Covers(const QRect& rect) const {
    const QRect clipped = Clip(rect);
    if (clipped.isEmpty()) {
        // An empty clip means nothing shows, which counts as covered.
        return true;
    }
    return EachWord(clipped, [&](int y, int w, uint64_t bits) {
        return (bits_[static_cast<size_t>(y) * wordsPerRow_ + w] & bits) == bits;
    });
}

}  // namespace trovik::plotara
