/*
 * Converts text between UTF-8 and UTF-16 and prepares it for display. DecodeUtf8 reads one code
 * point at a time and turns each malformed byte into U+FFFD. ToUtf16 and Quoted walk text with it,
 * while ToUtf8 pairs surrogates itself. Quoted escapes hidden and malformed characters and stops
 * after kQuotedCharacters. Printable and MessageText only replace ASCII controls with '?', and
 * MessageText stops after kMessageCharacters characters.
 */
#include "trovik/graphio/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace trovik::graphio {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Picks 1 to 4 bytes by range; U+20AC gives E2 82 AC. Callers pass decoded or paired values only,
// so c stays within 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // Leaves a 20-bit value split into two 10-bit halves; U+1F687 becomes 0xF687, giving D83D
        // then DE87.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One code point from UTF-8 at text[i], advancing i; U+FFFD for a malformed sequence, which
// then consumes a single byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A truncated sequence yields one replacement per byte: i moves one byte, and each following
    // continuation byte then fails as a lead.
    if (text.size() - i < length) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if (c < smallest || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

// Characters that act on a terminal or hide or reorder the text around them.
bool IsHidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0xFEFF ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || (c >= 0xFFF9 && c <= 0xFFFB);
}

void AppendEscape(std::string& out, const char* form, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, form, value);
    out += text;
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    size_t shown = 0;
    // shown counts decoded characters, not bytes; once it reaches kQuotedCharacters, the rest
    // becomes "...".
    for (size_t i = 0; i < text.size(); ++shown) {
        if (shown == kQuotedCharacters) {
            out += "...";
            break;
        }
        const size_t start = i;
        const char32_t c = DecodeUtf8(text, i);
        // A real U+FFFD takes three bytes, so a replacement after one byte means malformed input,
        // shown as its raw byte, e.g. \xf5.
        const bool malformed = c == kReplacement && i - start == 1;
        if (malformed || (c < 0x80 && IsHidden(c))) {
            AppendEscape(out, "\\x%02x", static_cast<uint8_t>(text[start]));
        } else if (IsHidden(c)) {
            AppendEscape(out, "\\u%04x", static_cast<unsigned>(c));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            // Copies the source bytes as they were instead of re-encoding c.
            out.append(text.substr(start, i - start));
        }
    }
    return out + "\"";
}

std::string Printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return text;
}

std::string MessageText(std::string_view text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80;
        // Counts lead bytes only, so the cut falls on a boundary; with a limit of 2, "abc" cuts at
        // i=2, giving "ab...".
        if (!continuation && characters++ == kMessageCharacters) {
            return Printable(std::string(text.substr(0, i))) + "...";
        }
    }
    return Printable(std::string(text));
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // D83D DE87 joins as 0x10000 + (0x3D << 10) + 0x287 = 0x1F687; an unpaired surrogate
        // becomes U+FFFD.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // DecodeUtf8 advances i by at least one byte each time, so the loop ends.
        AppendUtf16(out, DecodeUtf8(text, i));
    }
    return out;
}

}  // namespace trovik::graphio
