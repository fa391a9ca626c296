#include "vision/media_list.h"

namespace vft {
namespace {

bool IsImage(std::wstring_view fileName) {
    std::wstring extension(fileName.substr(std::min(fileName.rfind(L'.'), fileName.size())));
    for (wchar_t& character : extension) {
        if (character >= L'A' && character <= L'Z')
            character += L'a' - L'A';
    }
    return extension == L".bmp" || extension == L".jpg";
}

}  // namespace

void MEDIA_FILE::Write(osl::CXmlOStream& writer) const {
    writer.WriteElement("Name", Name);
    writer.WriteElement("FileName", FileName);
}

void MEDIA_FILE::Read(osl::CXmlIStream& reader) {
    reader.ReadElement("Name", Name, kOptional);
    reader.ReadElement("FileName", FileName, kOptional);
}

void MEDIA_FILE::Show(CDisplay& display, bool loop, bool sound) const {
    if (IsImage(FileName))
        display.LoadImage(FileName);
    else
        display.LoadVideo(FileName, loop, sound);
}

}  // namespace vft
