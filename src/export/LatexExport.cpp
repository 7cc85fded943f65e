#include "export/LatexExport.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/MediaFile.h"
#include "export/BoundingBox.h"
#include "model/Kartei.h"
#include "model/MediaPaths.h"

#include <algorithm>
#include <filesystem>

namespace vokabrix {
namespace {

constexpr std::string_view kPreambleStart =
    "\\documentclass[10pt, pdftex]{article}\n"
    "\\usepackage{ngerman}\n"
    "\\usepackage[ansinew]{inputenc}\n"
    "\\usepackage[T1]{fontenc}\n"
    "\\usepackage{times}\n"
    "\\usepackage[top=1cm, bottom=1cm, left=1cm, "
    "right=1.5cm, nohead, nofoot]{geometry}\n"
    "\\usepackage{enumerate}\n"
    "\\usepackage{epsfig}\n"
    "\\usepackage{graphics}\n"
    "\\usepackage{multicol}\n"
    "\\usepackage{calc}\n"
    "\\usepackage{boxedminipage}\n"
    "\\usepackage{amsmath}\n"
    "\\usepackage{amssymb}\n"
    "\\usepackage{morefloats}\n"
    "\\usepackage{listings}\n"
    // A listing of a text file typesets every byte of it: what the input
    // encoding knows in formulas only prints as text too, and control bytes
    // and bytes it knows not at all print nothing.
    "\\DeclareInputText{172}{\\TextOrMath{\\textlnot}{\\lnot}}\n"
    "\\DeclareInputText{177}{\\TextOrMath{\\textpm}{\\pm}}\n"
    "\\DeclareInputText{178}{\\TextOrMath{"
    "\\texttwosuperior}{\\mathtwosuperior}}\n"
    "\\DeclareInputText{179}{\\TextOrMath{"
    "\\textthreesuperior}{\\maththreesuperior}}\n"
    "\\DeclareInputText{181}{\\TextOrMath{\\textmu}{\\mu}}\n"
    "\\DeclareInputText{185}{\\TextOrMath{"
    "\\textonesuperior}{\\mathonesuperior}}\n"
    "\\DeclareInputText{215}{\\TextOrMath{\\texttimes}{\\times}}\n"
    "\\DeclareInputText{247}{\\TextOrMath{\\textdiv}{\\div}}\n"
    "\\makeatletter\\@for\\@tempa:=1,2,3,4,5,6,7,8,11,14,15,"
    "16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,129,"
    "141,143,144,157\\do{\\DeclareInputText{\\@tempa}{}}"
    "\\makeatother\n"
    "\\newcounter{anzkarten}\n"
    "\\newenvironment{karte}\n"
    "{\\begin{figure}[tbp]%\n"
    "\\stepcounter{anzkarten}\n"
    "\\begin{boxedminipage}{\\textwidth}%\n";

constexpr std::string_view kPreambleEnd = ": Karte \\theanzkarten\n"
                                          "\\setlength{\\columnseprule}{2pt}%\n"
                                          "\\raggedcolumns%\n"
                                          "\\begin{multicols}{2}%\n"
                                          "}\n"
                                          "{\t\\end{multicols}%\n"
                                          "\\end{boxedminipage}%\n"
                                          "\\end{figure}%\n"
                                          "}\n"
                                          "\\newcommand{\\antwort}{\\columnbreak}\n"
                                          "\\renewcommand{\\textfraction}{0}\n"
                                          "\\renewcommand{\\topfraction}{1}\n"
                                          "\\renewcommand{\\bottomfraction}{1}\n"
                                          "\\setlength{\\floatsep}{0pt}\n"
                                          "\\setlength{\\textfloatsep}{0pt}\n"
                                          "\\setlength{\\intextsep}{0pt}\n"
                                          "\\setcounter{totalnumber}{10}\n"
                                          "\\setcounter{topnumber}{10}\n"
                                          "\\setcounter{bottomnumber}{10}\n"
                                          "\\begin{document}\n"
                                          "\\pagestyle{empty}\n";

// The characters TeX would read as something else in a file name, and the
// constants that hold each as a plain character (a space as a space token, so
// that spaces in a row stay apart).
struct Spelt {
    char c;
    const char* name;
};
constexpr Spelt kSpelt[] = {
    {'#', "hash_str"},       {'$', "dollar_str"},     {'%', "percent_str"},
    {'&', "ampersand_str"},  {'~', "tilde_str"},      {'_', "underscore_str"},
    {'^', "circumflex_str"}, {'{', "left_brace_str"}, {'}', "right_brace_str"},
    {'\\', "backslash_str"}, {' ', "space_tl"},
};

// A file name as the document gives it to TeX: every character that TeX
// would read as something else is spelt by a constant that expands to just
// that character, so the name reaches the file system unchanged and cannot
// close the braces it stands in. The bytes of a UTF-8 name from 0x80 on are
// active characters under inputenc; \string makes each the plain byte again.
std::string latexFileName(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const auto spelt = std::find_if(std::begin(kSpelt), std::end(kSpelt),
                                        [c](const Spelt& s) { return s.c == c; });
        if (spelt != std::end(kSpelt)) {
            out += "\\csname c_";
            out += spelt->name;
            out += "\\endcsname ";
        } else if (u >= 0x80) {
            out += "\\string^^";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// TeX cannot open a file whose name holds a double quote or a control character.
bool nameableByTex(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == '"';
    });
}

// The name under which the document includes a card's media file, or the line
// that stands in its place, like the card view's placeholder: a path that
// leaves the card file folder (also through a link) pulls in nothing, and with
// a card file folder the file must be there, a regular file, or pdflatex would
// stop at it.
struct Included {
    std::string name;        // for TeX, when included
    std::string placeholder; // the text that stands in its place otherwise
};

Included included(const std::string& stored, FileKind kind, const std::string& cardFolder) {
    const MediaFilePath media = resolveMediaPath(cardFolder, stored);
    const std::string shown = escapeLatexText(normalizeMediaPath(stored));
    if (media.refused() || (!cardFolder.empty() && !MediaFile::open(media.path, kind)))
        return {{}, "\\textit{Datei fehlt: " + shown + "}\n\n"};
    if (!nameableByTex(media.relative))
        return {{}, "\\textit{Datei nicht einzubinden: " + shown + "}\n\n"};
    return {latexFileName(media.relative), {}};
}

void appendPicture(std::string& out, const std::string& picture, const std::string& cardFolder) {
    const Included file = included(picture, FileKind::Picture, cardFolder);
    if (file.name.empty()) {
        out += file.placeholder;
        return;
    }
    // The bounding box is a convenience for DVI drivers; pdflatex does not need
    // it, so a picture it cannot be made for is still included.
    if (!cardFolder.empty())
        writeBoundingBox(cardFolder, picture);
    out += "\\begin{center}\n\\includegraphics[width=\\linewidth]{";
    out += file.name;
    out += "}\n\\end{center}\n";
}

void appendSide(std::string& out, bool latex, const std::string& text, const std::string& picture,
                const std::string& cardFolder) {
    if (latex) {
        const Included file = included(text, FileKind::Text, cardFolder);
        if (file.name.empty()) {
            out += file.placeholder;
            return;
        }
        out += "\\input{";
        out += file.name;
        out += "}\n\n";
        return;
    }
    if (!picture.empty())
        appendPicture(out, picture, cardFolder);
    if (!text.empty()) {
        const Included file = included(text, FileKind::Text, cardFolder);
        if (file.name.empty()) {
            out += file.placeholder;
            return;
        }
        // A listing puts its file's name into the list of listings, which
        // cannot hold the spelt characters; that list is not printed here.
        const bool spelt = file.name.find('\\') != std::string::npos;
        out += "\\lstinputlisting[";
        out += spelt ? "nolol, " : "";
        out += "breaklines=true, breakindent=0pt, extendedchars=true, columns=fullflexible]{";
        out += file.name;
        out += "}\n";
    }
}

// The file is written the way a text-mode stream writes on the card files'
// home platform: every line feed becomes CR LF.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

std::string escapeLatexText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (u) {
        case '&':
        case '%':
        case '$':
        case '#':
        case '_':
        case '{':
        case '}':
            out += '\\';
            out += c;
            break;
        case '~':
            out += "\\textasciitilde{}";
            break;
        case '^':
            out += "\\textasciicircum{}";
            break;
        case '\\':
            out += "\\textbackslash{}";
            break;
        case '"': // starts a shorthand under ngerman
            out += "\\textquotedbl{}";
            break;
        // Characters the input encoding knows in formulas only.
        case 0xAC: // ¬
        case 0xB1: // ±
        case 0xB2: // ²
        case 0xB3: // ³
        case 0xB5: // µ
        case 0xB9: // ¹
        case 0xD7: // ×
        case 0xF7: // ÷
            out += "\\ensuremath{";
            out += c;
            out += '}';
            break;
        // Bytes Windows-1252 leaves free, and DEL: nothing to print.
        case 0x7F:
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            break;
        default:
            // A line end would end the heading's paragraph, a CR its line.
            out += u < 0x20 ? ' ' : c;
        }
    }
    return out;
}

std::string cardLatex(const Karte& karte, const std::string& cardFolder) {
    std::string out = "\\begin{karte}\n\\section*{";
    out += escapeLatexText(karte.ueberschrift);
    out += "} \n";
    appendSide(out, karte.latex, karte.textVorne, karte.bildVorne, cardFolder);
    out += "\\antwort";
    appendSide(out, karte.latexHinten, karte.textHinten, karte.bildHinten, cardFolder);
    out += "\n\\end{karte}\n";
    return out;
}

std::string latexDocument(const Kartei& kartei, std::string_view baseName,
                          const std::string& cardFolder) {
    std::string out(kPreambleStart);
    out += escapeLatexText(baseName);
    out += kPreambleEnd;
    for (const Karte& karte : kartei.cards()) {
        out += '\n';
        out += cardLatex(karte, cardFolder);
        out += '\n';
    }
    out += "\n \\end{document}\n";
    return out;
}

bool exportLatex(const Kartei& kartei, const std::string& outPath, const std::string& cardFolder) {
    // The title is the file's name; the document is Windows-1252 like the cards.
    const std::string stem = std::filesystem::path(outPath).stem().string();
    const std::string baseName = utf8ToCp1252Replacing(stem);
    return writeFileAtomically(outPath, withCrLf(latexDocument(kartei, baseName, cardFolder)));
}

} // namespace vokabrix
