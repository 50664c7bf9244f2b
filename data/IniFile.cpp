#include "data/IniFile.h"

#include "base/Text.h"
#include "db/client/Latin1.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Configuration files written on Windows are in the ANSI code page; a file
// that is not UTF-8 is read as Latin-1 so a path with accents survives.
std::string ToUtf8(const std::string& text) { return base::IsValidUtf8(text) ? text : db::Latin1ToUtf8(text); }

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
        line = base::TrimControl(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            section = base::AsciiLower(base::TrimControl(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            sections_[section];
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = base::TrimControl(line.substr(eq + 1));
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        // The first occurrence of a key wins, as with the Windows profile functions.
        sections_[section].emplace(base::AsciiLower(base::TrimControl(line.substr(0, eq))), value);
    }
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const {
    const auto s = sections_.find(base::AsciiLower(section));
    if (s == sections_.end()) return defaultValue;
    const auto k = s->second.find(base::AsciiLower(key));
    return k == s->second.end() ? defaultValue : k->second;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
