// The whole media that docs/script-reference.md gives as examples: each a
// fenced block after a "<!-- medium: NAME; files: A B -->" line, with the
// files (installers, packages) the medium needs besides its script.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace docmedia {

struct DocMedium {
    std::string name;
    std::vector<std::string> files;
    std::string script;
};

inline std::vector<DocMedium> Parse(const std::string& doc)
{
    std::vector<DocMedium> media;
    const std::string mark = "<!-- medium: ";
    for (size_t at = doc.find(mark); at != std::string::npos; at = doc.find(mark, at + 1)) {
        size_t end = doc.find("-->", at);
        std::string head = doc.substr(at + mark.size(), end - at - mark.size());
        DocMedium medium;
        size_t semicolon = head.find(';');
        medium.name = head.substr(0, semicolon);
        while (!medium.name.empty() && medium.name.back() == ' ')
            medium.name.pop_back();
        if (semicolon != std::string::npos) {
            std::string list = head.substr(semicolon + 1);
            size_t files = list.find("files:");
            std::istringstream names(files == std::string::npos ? "" : list.substr(files + 6));
            std::string name;
            while (names >> name)
                medium.files.push_back(name);
        }
        size_t open = doc.find("```", end);
        size_t body = doc.find('\n', open) + 1;
        size_t close = doc.find("\n```", body);
        medium.script = doc.substr(body, close - body + 1);
        media.push_back(medium);
    }
    return media;
}

inline const DocMedium* Find(const std::vector<DocMedium>& media, const std::string& name)
{
    for (const DocMedium& medium : media)
        if (medium.name == name)
            return &medium;
    return nullptr;
}

}  // namespace docmedia
