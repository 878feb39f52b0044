/*
 * Builds script text in memory and puts text into files, so that benchmarks can work on input of a
 * chosen size. The same arguments give the same text, which keeps runs comparable.
 */
#include "benchscripts.h"

#include <cstdio>

namespace benchscripts {

std::string MakeScript(size_t bytes, int bigEntries, int* sectionCount)
{
    std::string text = "; generated for benchmarks\r\n[Big]\r\n";
    for (int i = 0; i < bigEntries; ++i)
        text += "K" + std::to_string(i) + " = \"value " + std::to_string(i) + "\" , 2\r\n";
    int n = 0;
    // The size is tested only before a section is added, so the text may pass the target by part
    // of one section. If [Big] alone reaches it, no section follows and the count is 0.
    while (text.size() < bytes) {
        std::string id = std::to_string(n++);
        text += "\r\n[Section" + id + "]\r\n";
        text += "TitleString = \"Panel " + id + "\", TitleFont ; the title\r\n";
        text += "Message=\"%Msg" + id + "%\\nSecond line\"\r\n";
        text += "Button1 = \"10,20,100,30\", Next" + id + ", ButtonSpec1\r\n";
        text += "ScreenColor=\"255,255,255\"\r\n";
    }
    if (sectionCount != nullptr)
        *sectionCount = n;
    return text;
}

std::string WriteTemp(const std::string& name, const std::string& text)
{
    std::string path = "/tmp/" + name;
    // Binary mode keeps the CR LF pairs exactly as they were built.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

}  // namespace benchscripts
