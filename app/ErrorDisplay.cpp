#include "app/ErrorDisplay.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "base/Text.h"

namespace {

// Lower case for ASCII and for the Latin-1 capitals in UTF-8 (C3 80..9E, but
// not the multiplication sign C3 97): the title never depends on the locale.
std::string LowerText(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 32);
            ++i;
        }
    }
    return out;
}

std::size_t FirstCharacterLength(const std::string& text) {
    if (text.empty()) return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(length, text.size());
}

}  // namespace

std::string ApplicationTitle(const std::string& programPath) {
    const auto slash = programPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    const std::size_t first = FirstCharacterLength(name);
    return name.substr(0, first) + LowerText(name.substr(first));
}

std::string WithFullStop(const std::string& message) {
    std::string shown = VisibleControls(message);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        shown += '.';
    return shown;
}

std::string VisibleControls(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    const auto escape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7F) escape(c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string_view sequence = std::string_view(text).substr(i, length);
        // U+0080..U+009F, C2 80..C2 9F: C1 controls such as CSI (U+009B).
        const bool c1 = c == 0xC2 && sequence.size() == 2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
        if (!base::IsValidUtf8(sequence)) {
            escape(c);
            ++i;
        } else {
            if (c1) {
                for (char b : sequence) escape(static_cast<unsigned char>(b));
            } else {
                out += sequence;
            }
            i += length;
        }
    }
    return out;
}

std::string InnermostMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::nested_exception& outer) {
        if (outer.nested_ptr()) return InnermostMessage(outer.nested_ptr());
        if (const auto* e = dynamic_cast<const std::exception*>(&outer)) return e->what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "Unknown error";
}
