#pragma once

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace trovik::plotara {

// The pixels of a picture that opaque elements painted later will paint over, one bit each:
// an element whose every pixel lies under them need not be drawn at all. Pixels outside the
// picture count as covered, as nothing drawn there shows.
class CoverMask {
public:
    CoverMask(int width, int height);

    void Add(const QRect& rect);
    bool Covers(const QRect& rect) const;

private:
    // The rectangle's part inside the picture; empty when none.
    QRect Clip(const QRect& rect) const;
    template <class Visit>
    static bool EachWord(const QRect& clipped, Visit visit);

    int width_;
    int height_;
    int wordsPerRow_;
    std::vector<uint64_t> bits_;
};

}  // namespace trovik::plotara
