/*
 * Looks up a file extension in the globs2 files of the data folders, taken in order, and builds
 * the XML package that declares a type for an extension. The lookup scans each file's text line by
 * line and stops at the first match, so earlier folders take precedence.
 */
#include "desktop/MimeDatabase.h"

#include <string_view>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "desktop/DesktopFiles.h"

std::string InstalledMimeType(const std::vector<std::string>& dataDirs, const std::string& ext) {
    const std::string pattern = "*." + ext;
    for (const std::string& dir : dataDirs) {
        std::string globs;
        try {
            globs = ReadDesktopFile(dir + "mime/globs2");
        } catch (const Exception&) {
            continue;  // an unreadable database is no database
        }
        // Lines "weight:type:glob", flags may follow after another ":".
        std::size_t start = 0;
        while (start < globs.size()) {
            std::size_t end = globs.find('\n', start);
            // A last line without a line feed still counts; start then passes the size and ends
            // the loop.
            if (end == std::string::npos) end = globs.size();
            const std::string_view line(globs.data() + start, end - start);
            start = end + 1;
            const std::size_t first = line.find(':');
            // npos is passed on by hand, because first + 1 would wrap to 0 and find the wrong
            // colon. In "50:text/plain:*.txt:cs" first is 2 and second is 13, so the type is the
            // 10 characters from 3.
            const std::size_t second =
                first == std::string_view::npos ? first : line.find(':', first + 1);
            if (line.empty() || line.front() == '#' || second == std::string_view::npos) continue;
            std::string_view glob = line.substr(second + 1);
            glob = glob.substr(0, glob.find(':'));
            // The whole glob must equal "*.ext"; a pattern such as "*.tar.gz" does not match the
            // extension "gz".
            if (SameText(glob, pattern))
                return std::string(line.substr(first + 1, second - first - 1));
        }
    }
    return {};
}

std::string MimePackageText(const std::string& type, const std::string& ext) {
    const std::string upper = UpperCase(ext);
    // type and ext go in unescaped, so the caller must pass text that can stand in an XML
    // attribute.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           type +
           "\">\n"
           "    <comment>" +
           upper +
           " file</comment>\n"
           "    <sub-class-of type=\"text/plain\"/>\n"
           "    <glob pattern=\"*." +
           ext +
           "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}
