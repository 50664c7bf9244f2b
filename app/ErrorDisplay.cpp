/*
 * Prepares the texts of an error box: the title from the program's path, the message escaped and
 * completed, and the message at the bottom of a chain of nested exceptions. The functions share no
 * state. An error is first reduced by InnermostMessage, and its result then goes through
 * WithFullStop.
 */
#include "app/ErrorDisplay.h"

#include <algorithm>
#include <stdexcept>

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
            // The second byte moves up by 32 as ASCII does: C3 89 (É) becomes C3 A9 (é).
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 32);
            ++i;
        }
    }
    return out;
}

std::size_t FirstCharacterLength(const std::string& text) {
    if (text.empty()) return 0;
    char32_t codePoint;
    // At least one byte counts, whatever the decoder returns, so a non-empty name keeps its first
    // byte unchanged.
    return std::max<std::size_t>(1, base::Utf8Sequence(text, 0, codePoint));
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
    std::string shown = base::EscapeControls(message, base::LineBreaks::Kept);
    // Compared unsigned, so a final UTF-8 byte of 0x80 or above counts as above the full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        shown += '.';
    return shown;
}

std::string InnermostMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::nested_exception& outer) {
        if (outer.nested_ptr()) return InnermostMessage(outer.nested_ptr());
        // std::nested_exception does not derive from std::exception, so the message is reached by
        // a cast across the thrown object's bases.
        if (const auto* e = dynamic_cast<const std::exception*>(&outer)) return e->what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "Erro desconhecido";
}
