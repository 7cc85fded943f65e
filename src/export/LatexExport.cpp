#include "export/LatexExport.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "export/BoundingBox.h"
#include "model/Kartei.h"

#include <filesystem>

namespace vokabrix {
namespace {

constexpr std::string_view kPreambleStart = "\\documentclass[10pt, pdftex]{article}\n"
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

void appendPicture(std::string& out, const std::string& picture, const std::string& cardFolder) {
    // The bounding box is a convenience for DVI drivers; pdflatex does not need
    // it, so a picture it cannot be made for is still included.
    if (!cardFolder.empty())
        writeBoundingBox(cardFolder, picture);
    out += "\\begin{center}\n\\includegraphics[width=\\linewidth]{";
    out += picture;
    out += "}\n\\end{center}\n";
}

void appendSide(std::string& out, bool latex, const std::string& text, const std::string& picture,
                const std::string& cardFolder) {
    if (latex) {
        out += "\\input{";
        out += text;
        out += "}\n\n";
        return;
    }
    if (!picture.empty())
        appendPicture(out, picture, cardFolder);
    if (!text.empty()) {
        out += "\\lstinputlisting[breaklines=true, breakindent=0pt, extendedchars=true, "
               "columns=fullflexible]{";
        out += text;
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
        switch (c) {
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
        default:
            out += c;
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
    const std::string baseName = utf8ToCp1252(stem).value_or(stem);
    return writeFileAtomically(outPath, withCrLf(latexDocument(kartei, baseName, cardFolder)));
}

} // namespace vokabrix
