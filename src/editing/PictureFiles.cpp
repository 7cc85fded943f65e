#include "editing/PictureFiles.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "gui/Encoding.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace vokabrix::editing {

bool loadPicture(const wxString& path, wxImage& image, wxString* readError) {
    wxLogNull quiet;
    if (path.empty())
        return false;
    // Read through the file gate, then decoded from memory: a FIFO or device
    // never reaches the image handlers.
    std::string bytes, error;
    if (!readMediaFile(gui::pathFromWx(path), FileKind::Picture, bytes, &error)) {
        if (readError)
            *readError = wxString::FromUTF8(error);
        return false;
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage loaded;
    if (!loaded.LoadFile(stream, wxBITMAP_TYPE_ANY) || !loaded.IsOk())
        return false;
    image = loaded;
    return true;
}

bool savePng(const wxImage& image, const wxString& path) {
    if (!image.IsOk())
        return false;
    wxMemoryOutputStream stream;
    {
        wxLogNull quiet;
        if (!image.SaveFile(stream, wxBITMAP_TYPE_PNG))
            return false;
    }
    const wxStreamBuffer* buffer = stream.GetOutputStreamBuffer();
    std::string_view bytes(static_cast<const char*>(buffer->GetBufferStart()), stream.GetLength());
    return writeFileAtomically(gui::pathFromWx(path), bytes);
}

wxString pictureLoadError(const wxString& path) {
    return wxString::Format(wxString::FromUTF8("Die Datei \"%s\" ist kein lesbares Bild."), path);
}

} // namespace vokabrix::editing
