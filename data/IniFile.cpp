#include "data/IniFile.h"

#include "db/Latin1.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (follow < 0 || text.size() - i <= static_cast<std::size_t>(follow)) return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

// Configuration files written on Windows are in the ANSI code page; a file
// that is not UTF-8 is read as Latin-1 so a path with accents survives.
std::string ToUtf8(const std::string& text) { return IsValidUtf8(text) ? text : db::Latin1ToUtf8(text); }

}  // namespace

IniFile::IniFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string content = ToUtf8(buffer.str());
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);

    std::istringstream lines(content);
    std::string line, section;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            section = Lower(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            sections_[section];
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        // The first occurrence of a key wins, as with the Windows profile functions.
        sections_[section].emplace(Lower(Trim(line.substr(0, eq))), value);
    }
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const {
    const auto s = sections_.find(Lower(section));
    if (s == sections_.end()) return defaultValue;
    const auto k = s->second.find(Lower(key));
    return k == s->second.end() ? defaultValue : k->second;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
