/*
 * Builds small card files in temporary folders, exports them as LaTeX and checks the result at
 * three depths. The first tests compare whole documents or single cards byte by byte, using a
 * preamble table as the reference text. The middle ones look at side effects on disk: bounding box
 * files, picture sizes and outputs that cannot be written. The last ones run pdflatex on the
 * export and read the PDF back with pdftotext and pdfimages, so they need these programs
 * installed, as well as ImageMagick's convert. Media paths in a document are relative, so the
 * typesetting runs inside the card file folder.
 */
#include "ExportTestSupport.h"

#include "common/ProcessRunner.h"
#include "export/BoundingBox.h"
#include "export/LatexExport.h"
#include "model/Kartei.h"

#include <gtest/gtest.h>

#include <cctype>

#include <algorithm>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;

// The document's preamble, line by line, with "TITLE" where the base name goes.
const char* const kPreambleLines[] = {
    "\\documentclass[10pt, pdftex]{article}",
    "\\usepackage{ngerman}",
    "\\usepackage[ansinew]{inputenc}",
    "\\usepackage[T1]{fontenc}",
    "\\usepackage{times}",
    "\\usepackage[top=1cm, bottom=1cm, left=1cm, right=1.5cm, nohead, nofoot]{geometry}",
    "\\usepackage{enumerate}",
    "\\usepackage{epsfig}",
    "\\usepackage{graphics}",
    "\\usepackage{multicol}",
    "\\usepackage{calc}",
    "\\usepackage{boxedminipage}",
    "\\usepackage{amsmath}",
    "\\usepackage{amssymb}",
    "\\usepackage{morefloats}",
    "\\usepackage{listings}",
    "\\DeclareInputText{172}{\\TextOrMath{\\textlnot}{\\lnot}}",
    "\\DeclareInputText{177}{\\TextOrMath{\\textpm}{\\pm}}",
    "\\DeclareInputText{178}{\\TextOrMath{\\texttwosuperior}{\\mathtwosuperior}}",
    "\\DeclareInputText{179}{\\TextOrMath{\\textthreesuperior}{\\maththreesuperior}}",
    "\\DeclareInputText{181}{\\TextOrMath{\\textmu}{\\mu}}",
    "\\DeclareInputText{185}{\\TextOrMath{\\textonesuperior}{\\mathonesuperior}}",
    "\\DeclareInputText{215}{\\TextOrMath{\\texttimes}{\\times}}",
    "\\DeclareInputText{247}{\\TextOrMath{\\textdiv}{\\div}}",
    "\\makeatletter\\@for\\@tempa:=1,2,3,4,5,6,7,8,11,14,15,16,17,18,19,20,21,22,23,24,25,26,27,"
    "28,29,30,31,129,141,143,144,157\\do{\\DeclareInputText{\\@tempa}{}}\\makeatother",
    "\\newcounter{anzkarten}",
    "\\newenvironment{karte}",
    "{\\begin{figure}[tbp]%",
    "\\stepcounter{anzkarten}",
    "\\begin{boxedminipage}{\\textwidth}%",
    "TITLE: Karte \\theanzkarten",
    "\\setlength{\\columnseprule}{2pt}%",
    "\\raggedcolumns%",
    "\\begin{multicols}{2}%",
    "}",
    "{\t\\end{multicols}%",
    "\\end{boxedminipage}%",
    "\\end{figure}%",
    "}",
    "\\newcommand{\\antwort}{\\columnbreak}",
    "\\renewcommand{\\textfraction}{0}",
    "\\renewcommand{\\topfraction}{1}",
    "\\renewcommand{\\bottomfraction}{1}",
    "\\setlength{\\floatsep}{0pt}",
    "\\setlength{\\textfloatsep}{0pt}",
    "\\setlength{\\intextsep}{0pt}",
    "\\setcounter{totalnumber}{10}",
    "\\setcounter{topnumber}{10}",
    "\\setcounter{bottomnumber}{10}",
    "\\begin{document}",
    "\\pagestyle{empty}",
};

// Joins the table into the text the exporter must write, each entry ending in CR LF. The entry
// that C++ joins from two literals (the list of ignored character codes) therefore counts as one
// line.
std::string preamble(const std::string& title) {
    std::string out;
    // Each entry is copied into a string, so putting in the title leaves the shared table as it is
    // for the next test.
    for (std::string line : kPreambleLines) {
        // rfind with position 0 matches only at the start of the line. For the title "vokabeln"
        // the entry becomes "vokabeln: Karte \theanzkarten".
        if (line.rfind("TITLE", 0) == 0)
            line.replace(0, 5, title);
        out += line + "\r\n";
    }
    return out;
}

std::string exported(const Kartei& kartei, const fs::path& out, const fs::path& folder) {
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns a string. After a failed export the read still runs, and
    // the caller's comparison fails too.
    EXPECT_TRUE(exportLatex(kartei, out.string(), folder.string()));
    return readBytes(out);
}

TEST(LatexExport, EmptyCardFileWritesThePreambleAndTheEnd) {
    TempFolder dir;
    // The title is the output's file name without folder and extension: "vokabeln.tex" gives
    // "vokabeln".
    const std::string bytes = exported(Kartei(), dir / "vokabeln.tex", dir.path());
    EXPECT_EQ(bytes, preamble("vokabeln") + "\r\n \\end{document}\r\n");
}

TEST(LatexExport, CardsInListOrderBetweenLineFeeds) {
    TempFolder dir;
    Kartei kartei;
    Karte a;
    // A hex escape takes in every hex digit that follows it. The "u" after \xe4 is none, so this
    // literal needs no split; elsewhere in these tests a literal is cut in two where "b" or "e"
    // comes next.
    a.ueberschrift = "Lektion 1: H\xe4user"; // Windows-1252 stays as it is
    Karte b;
    kartei.addCard(a);
    kartei.addCard(b);
    const std::string bytes = exported(kartei, dir / "Meine Kartei.tex", dir.path());
    // Around each card stands one more CR LF before and after the text that cardLatex gives, and
    // the card's own line feeds become CR LF. The second card has no heading, yet its empty
    // \section* is still written.
    EXPECT_EQ(bytes, preamble("Meine Kartei") +
                         "\r\n\\begin{karte}\r\n\\section*{Lektion 1: H\xe4user} \r\n\\antwort\r\n"
                         "\\end{karte}\r\n\r\n"
                         "\r\n\\begin{karte}\r\n\\section*{} \r\n\\antwort\r\n\\end{karte}\r\n\r\n"
                         "\r\n \\end{document}\r\n");
}

TEST(LatexExport, CardTextForEachKindOfSide) {
    struct Case {
        const char* what;
        Karte card;
        std::string expected;
    };
    // A LaTeX side consists of its text file alone, brought in with \input; the picture set here
    // must not show up in the expected text.
    Karte latexWithPicture;
    latexWithPicture.latex = true;
    latexWithPicture.textVorne = "texte/3text1.txt";
    latexWithPicture.bildVorne = "bitmaps/3bild1.png";
    // Front and back are reached by different fields, so this card leaves the front empty:
    // everything has to come after \antwort, the picture centred first and the text listed below
    // it.
    Karte pictureAndText;
    pictureAndText.bildHinten = "bitmaps/4bild2.png";
    pictureAndText.textHinten = "texte/4text2.txt";
    pictureAndText.ueberschrift = "Tiere";
    // The two LaTeX switches are independent. Here only the back is LaTeX, so the front text is
    // listed verbatim while the back text is input.
    Karte latexBack;
    latexBack.latexHinten = true;
    latexBack.textHinten = "texte/5text2.txt";
    latexBack.textVorne = "texte/5text1.txt";
    Karte heading;
    // Holds the ten characters that LaTeX treats specially. Seven only get a backslash in front;
    // the tilde, the caret and the backslash itself need a text command, closed with {} so that it
    // does not swallow a following blank.
    heading.ueberschrift = "50% & $5 #1 a_b {x} ~ ^ \\";
    const Case cases[] = {
        {"no media, empty heading", Karte(),
         "\\begin{karte}\n\\section*{} \n\\antwort\n\\end{karte}\n"},
        {"LaTeX side with a picture", latexWithPicture,
         "\\begin{karte}\n\\section*{} \n\\input{texte/3text1.txt}\n\n\\antwort\n\\end{karte}\n"},
        {"picture and text", pictureAndText,
         "\\begin{karte}\n\\section*{Tiere} \n\\antwort\\begin{center}\n"
         "\\includegraphics[width=\\linewidth]{bitmaps/4bild2.png}\n\\end{center}\n"
         "\\lstinputlisting[breaklines=true, breakindent=0pt, extendedchars=true, "
         "columns=fullflexible]{texte/4text2.txt}\n\n\\end{karte}\n"},
        {"LaTeX back, text front", latexBack,
         "\\begin{karte}\n\\section*{} \n\\lstinputlisting[breaklines=true, breakindent=0pt, "
         "extendedchars=true, columns=fullflexible]{texte/5text1.txt}\n"
         "\\antwort\\input{texte/5text2.txt}\n\n\n\\end{karte}\n"},
        {"heading with LaTeX's special characters", heading,
         "\\begin{karte}\n\\section*{50\\% \\& \\$5 \\#1 a\\_b \\{x\\} \\textasciitilde{} "
         "\\textasciicircum{} \\textbackslash{}} \n\\antwort\n\\end{karte}\n"},
    };
    // The folder is empty here and this test makes no media files, yet the expected texts still
    // include them and carry no note about a missing file.
    for (const Case& c : cases)
        EXPECT_EQ(cardLatex(c.card, ""), c.expected) << c.what;
}

TEST(LatexExport, BoundingBoxBesideEachIncludedPicture) {
    TempFolder dir;
    const fs::path folder = dir / "Kartei";
    // Every picture has its own size, with width and height different in the two whose boxes are
    // compared, so a mixed-up file or swapped sides would show.
    ASSERT_TRUE(makePng(folder / "bitmaps/7bild1.png", 40, 30));
    ASSERT_TRUE(makePng(folder / "bitmaps/8bild1.png", 12, 9));
    ASSERT_TRUE(makePng(folder / "bitmaps/9bild1.png", 5, 5));
    // This picture exists and is a valid PNG. The missing outside.bb checked below can therefore
    // only come from its place outside the card file folder, not from a failed read.
    ASSERT_TRUE(makePng(dir / "outside.png", 5, 5));
    writeBytes(folder / "bitmaps/kaputt.png", "no picture");

    Kartei kartei;
    Karte plain;
    plain.bildVorne = "bitmaps/7bild1.png";
    plain.bildHinten = "bitmaps\\8bild1.png"; // a card file from the old platform
    Karte latex;
    latex.latex = true;
    latex.textVorne = "texte/9text1.txt";
    latex.bildVorne = "bitmaps/9bild1.png";
    Karte hostile;
    hostile.bildVorne = "../outside.png";
    hostile.bildHinten = "bitmaps/kaputt.png";
    for (const Karte& k : {plain, latex, hostile})
        kartei.addCard(k);
    const std::string bytes = exported(kartei, dir / "out.tex", folder);

    // The box starts at the origin and ends at the picture's width and height in pixels, so 40 x
    // 30 gives "0 0 40 30". The .bb file replaces the picture's extension.
    EXPECT_EQ(readBytes(folder / "bitmaps/7bild1.bb"), "%%BoundingBox: 0 0 40 30\n");
    EXPECT_EQ(readBytes(folder / "bitmaps/8bild1.bb"), "%%BoundingBox: 0 0 12 9\n");
    EXPECT_FALSE(fs::exists(folder / "bitmaps/9bild1.bb")) << "a LaTeX side includes no picture";
    EXPECT_FALSE(fs::exists(dir / "outside.bb")) << "nothing is written outside the folder";
    EXPECT_FALSE(fs::exists(folder / "bitmaps/kaputt.bb"));
    // Pictures are still included where no box could be made, with "/" between
    // folders; one outside the folder is not.
    EXPECT_NE(bytes.find("{bitmaps/kaputt.png}"), std::string::npos);
    // The card holds this path with a backslash, which LaTeX would read as the start of a command;
    // the document has to name it with a slash.
    EXPECT_NE(bytes.find("{bitmaps/8bild1.png}"), std::string::npos);
    EXPECT_EQ(bytes.find("{../outside.png}"), std::string::npos);
    EXPECT_NE(bytes.find("\\textit{Datei fehlt: ../outside.png}"), std::string::npos);
}

TEST(LatexExport, PictureSizeFromPngAndJpegHeaders) {
    TempFolder dir;
    // 321 does not fit into one byte (it is 0x0141), so a reader that takes only the low byte or
    // swaps the byte order gives a wrong width. The differing height of 123 shows up exchanged
    // fields.
    ASSERT_TRUE(makePng(dir / "a.png", 321, 123));
    const auto png = pictureSize(readBytes(dir / "a.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 321u);
    EXPECT_EQ(png->height, 123u);
    ProcessOptions options;
    options.timeout = std::chrono::seconds(60);
    // The JPEG is converted from the same PNG, so both formats must report the same two numbers.
    // The time limit keeps a hanging converter from blocking the test run.
    ASSERT_TRUE(processRunner()
                    .run({"convert", (dir / "a.png").string(), (dir / "a.jpg").string()}, options)
                    .succeeded());
    const auto jpeg = pictureSize(readBytes(dir / "a.jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 321u);
    EXPECT_EQ(jpeg->height, 123u);
    // Input that is empty or ends before the size is reached must give no value. The bytes are not
    // printable, so a failure is reported by their length.
    for (std::string_view broken : {"", "\x89PNG", "\xff\xd8\xff", "\xff\xd8\xff\xe0\x00\x01"})
        EXPECT_FALSE(pictureSize(broken)) << broken.size();
}

TEST(LatexExport, UnwritableOutputWritesNothing) {
    TempFolder dir;
    // A folder at the output's path makes the write fail whatever rights the test runs with; a
    // read-only file would not stop a privileged user.
    fs::create_directory(dir / "folder.tex");
    EXPECT_FALSE(exportLatex(Kartei(), (dir / "folder.tex").string(), dir.path().string()));
    // The exporter does not make the output's parent folder; the check below makes sure that none
    // was left behind by the attempt.
    EXPECT_FALSE(exportLatex(Kartei(), (dir / "missing/out.tex").string(), dir.path().string()));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(fs::is_empty(dir / "folder.tex"));
}

// The exported document of a small card file typesets with the installed pdflatex.
TEST(LatexExport, DocumentTypesetsWithPdflatex) {
    TempFolder dir;
    const fs::path folder = dir / "Kartei";
    ASSERT_TRUE(makePng(folder / "bitmaps/1bild1.png", 200, 120));
    ASSERT_TRUE(makePng(folder / "bitmaps/2bild2.png", 60, 60));
    // The literal is cut after \xdf because the next letter, "e", is a hex digit and would be read
    // as part of the escape.
    writeBytes(folder / "texte/1text2.txt", "H\xe4user und B\xe4ume\r\nGr\xfc\xdf"
                                            "e aus K\xf6ln\r\n");
    // This file is input as LaTeX, so it is written as such, with a formula and an escaped
    // ampersand. An exporter that escaped or listed it would print the commands instead.
    writeBytes(folder / "texte/2text1.txt",
               "Die Wurzel: $\\sqrt{x^2} = |x|$, \xc4pfel \\& Birnen\r\n");
    Kartei kartei;
    Karte first;
    first.ueberschrift = "Lektion 1: H\xe4user & Gr\xf6\xdf"
                         "en_100%";
    first.bildVorne = "bitmaps/1bild1.png";
    first.textHinten = "texte/1text2.txt";
    Karte second;
    // Only the front becomes LaTeX by this; the back still includes its picture.
    second.latex = true;
    second.textVorne = "texte/2text1.txt";
    second.bildHinten = "bitmaps/2bild2.png";
    kartei.addCard(first);
    kartei.addCard(second);
    // The underscore in the name is deliberate: the base name is printed in each card's frame, and
    // a bare underscore outside a formula stops LaTeX with an error.
    ASSERT_TRUE(exportLatex(kartei, (folder / "vokabeln_2.tex").string(), folder.string()));

    ProcessOptions options;
    // The document names its media relative to the card file folder, so pdflatex finds them only
    // when it runs there.
    options.workingDirectory = folder.string();
    options.timeout = std::chrono::seconds(240);
    options.captureOutput = true;
    // nonstopmode keeps pdflatex from waiting for an answer at the terminal, and halt-on-error
    // turns the first LaTeX error into a failing exit status rather than a partly usable PDF.
    const auto result = processRunner().run(
        {"pdflatex", "-interaction=nonstopmode", "-halt-on-error", "vokabeln_2.tex"}, options);
    EXPECT_TRUE(result.succeeded()) << result.output;
    EXPECT_EQ(readBytes(folder / "vokabeln_2.pdf").substr(0, 5), "%PDF-");
}

// Runs a program in folder and hands back its standard output.
ProcessResult runIn(const fs::path& folder, const std::vector<std::string>& command) {
    ProcessOptions options;
    options.workingDirectory = folder.string();
    options.timeout = std::chrono::seconds(240);
    options.captureOutput = true;
    return processRunner().run(command, options);
}

// Headings, names and paths of ordinary card files, with every character that
// means something to LaTeX: the document typesets, prints them as they stand,
// includes the right files and nothing from outside the folder.
TEST(LatexExport, SpecialCharactersTypesetAndPrintAsTheyStand) {
    TempFolder dir;
    const fs::path folder = dir / "Kartei";
    // The folder name is UTF-8 on disk, while the cards below hold it in Windows-1252 as \xDC. The
    // export has to convert between the two to find the files.
    const std::string merged = "\xC3\x9C"
                               "bungen"; // the merged folder on disk
    ASSERT_TRUE(makePng(folder / "bitmaps/50%bild1.png", 40, 30));
    ASSERT_TRUE(makePng(folder / "bitmaps/C#bild2.png", 30, 30));
    ASSERT_TRUE(makePng(folder / merged / "bitmaps/7bild1.png", 20, 30));
    writeBytes(folder / "texte/50%text1.txt", "Prozent: 50% sicher\r\n");
    writeBytes(folder / "texte/C#text1.txt", "Tonart $C\\sharp$-Dur\r\n");
    // The two blanks in a row matter: TeX normally reads several blanks as one, so a name passed
    // on unchanged would point to a file that does not exist.
    writeBytes(folder / "texte/a  b{c}~^_&$.txt", "Datei mit Sonderzeichen\r\n");
    writeBytes(folder / merged / "texte/7text2.txt", "Aus dem Ordner mit Umlaut\r\n");
    // A decoy. Two cards name a path that begins with texte/v.txt and goes on with a closing brace
    // and an \input; if that brace ended the argument, this file's word would be printed.
    writeBytes(folder / "texte/v.txt", "harmlos\r\n");
    writeBytes(folder / "texte/Zitat \"Hand\"text1.txt", "Zitat\r\n");
    writeBytes(dir / "geheim.txt", "Geheimnis4711\r\n");
    // The link lies inside the folder but leads out of it, so a check of the path's text alone
    // would let it through.
    fs::create_symlink(dir / "geheim.txt", folder / "texte/link.txt");

    Kartei kartei;
    // Sets the heading, lets fill set the rest and then adds the card. The order of calls is the
    // order of the cards in the document.
    const auto add = [&](const char* heading, auto fill) {
        Karte card;
        card.ueberschrift = heading;
        fill(card);
        kartei.addCard(card);
    };
    add("Redewendungen mit \"Hand\"", [](Karte& k) {
        k.name = "50%";
        k.bildVorne = "bitmaps/50%bild1.png";
        k.textVorne = "texte/50%text1.txt";
        k.textHinten = "texte\\a  b{c}~^_&$.txt";
    });
    // Besides LaTeX's own characters the heading has the code 0x81, which Windows-1252 leaves
    // undefined, and a line break. In the PDF the first must vanish and the second print as one
    // blank.
    add("50% & $5 #1 a_b {x} ~ ^ \\ Gr\xFC\xDF"
        "e \xB1\xD7\x81\r\nzwei",
        [](Karte& k) {
            k.name = "C#";
            k.latex = true;
            k.textVorne = "texte/C#text1.txt";
            k.bildHinten = "bitmaps\\C#bild2.png"; // written on the old platform
        });
    add("Dazugeladen", [](Karte& k) {
        k.name = "\xDC"
                 "bungen7";
        k.bildVorne = "\xDC"
                      "bungen\\bitmaps\\7bild1.png";
        k.textHinten = "\xDC"
                       "bungen/texte/7text2.txt";
    });
    add("Fremde Pfade", [&](Karte& k) {
        k.textVorne = "texte/v.txt}\\input{" + (dir / "geheim.txt").string() + "}";
        k.bildVorne = "/etc/passwd";
        k.latexHinten = true;
        k.textHinten = "texte/link.txt";
    });
    // The first file exists, but its name contains quotation marks. The document must report it as
    // one that cannot be included, which is a different note from the one for a missing file.
    add("Unbenennbar", [](Karte& k) {
        k.textVorne = "texte/Zitat \"Hand\"text1.txt";
        k.textHinten = "texte/v.txt}\\input{/etc/hostname}";
    });
    // Saving and loading first means that the export sees names and paths as they come back from a
    // stored card file, not just as set in memory.
    ASSERT_TRUE(kartei.save((folder / "k.lrn").string(), SaveOptions{false}));
    Kartei stored;
    ASSERT_TRUE(stored.load((folder / "k.lrn").string()));

    // A title Windows-1252 cannot hold all of; the file typeset under a plain name.
    const fs::path out = folder / "W\xC3\xB6rter_\xD0\xA0\xD1\x83\xD1\x81 50%#.tex";
    ASSERT_TRUE(exportLatex(stored, out.string(), folder.string()));
    // The title is already written into the document, so copying it keeps the title and gives
    // pdflatex a name without special characters on its command line.
    fs::copy_file(out, folder / "doc.tex");
    const auto typeset =
        runIn(folder, {"pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"});
    ASSERT_TRUE(typeset.succeeded()) << typeset.output;
    const auto text = runIn(folder, {"pdftotext", "-layout", "doc.pdf", "-"});
    ASSERT_TRUE(text.succeeded()) << text.error;
    const std::string& pdf = text.output;

    // pdftotext writes UTF-8, so these are the UTF-8 forms of the headings above. The notes show
    // paths with slashes: "}\input{" reads "}/input{". The first such note stops before the
    // temporary path, which differs from run to run.
    for (const char* shown : {
             "W\xC3\xB6rter_??? 50%#: Karte 1",
             "Redewendungen mit \"Hand\"",
             "50% & $5 #1 a_b {x} ~ ^ \\ Gr\xC3\xBC\xC3\x9F"
             "e \xC2\xB1\xC3\x97 zwei",
             "Prozent: 50% sicher",
             "Datei mit Sonderzeichen",
             "Tonart C\xE2\x99\xAF-Dur",
             "Aus dem Ordner mit Umlaut",
             "Datei fehlt: texte/v.txt}/input{",
             "Datei fehlt: /etc/passwd",
             "Datei fehlt: texte/link.txt",
             "Datei nicht einzubinden: texte/Zitat \"Hand\"text1.txt",
             "Datei fehlt: texte/v.txt}/input{/etc/hostname}",
         })
        EXPECT_NE(pdf.find(shown), std::string::npos) << shown << "\n" << pdf;
    EXPECT_EQ(pdf.find("Geheimnis4711"), std::string::npos);
    EXPECT_EQ(pdf.find("harmlos"), std::string::npos) << "texte/v.txt is not what the card names";
    EXPECT_EQ(pdf.find("root:"), std::string::npos);
    // The three pictures inside the folder, and only they.
    const auto images = runIn(folder, {"pdfimages", "-list", "doc.pdf"});
    ASSERT_TRUE(images.succeeded()) << images.error;
    // pdfimages prints two heading lines and then one line per picture, so three included pictures
    // make five line feeds.
    EXPECT_EQ(std::count(images.output.begin(), images.output.end(), '\n'), 2 + 3) << images.output;
}

// The text of a PDF as pdftotext reads it, without white space: a listing's
// flexible columns leave gaps that pdftotext does not always read as blanks.
std::string pdfTextWithoutBlanks(const fs::path& folder, const std::string& pdf) {
    const auto text = runIn(folder, {"pdftotext", pdf, "-"});
    EXPECT_TRUE(text.succeeded()) << text.error;
    std::string out;
    // isspace is undefined for negative values, and bytes of UTF-8 characters are negative where
    // char is signed; hence the cast.
    for (char c : text.output)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// A text file holds whatever Windows-1252 can: listed as it stands or input
// as LaTeX, it typesets, and its characters are printed.
TEST(LatexExport, TextFilesWithAnyWindows1252CharacterTypesetAndPrintThem) {
    TempFolder dir;
    const fs::path folder = dir / "Kartei";
    // The rows are cut where the code modulo 32 is 31, that is after 0xDF and after 0xFF. Code
    // 0xA0, the no-break space, is left out as it could not be found again in text without blanks.
    std::string upper, letters;
    for (int c = 0xA1; c <= 0xBF; ++c)
        upper += char(c);
    for (int c = 0xC0; c <= 0xFF; ++c)
        letters += char(c) + std::string(c % 32 == 31 ? "\r\n" : "");
    // The last row mixes control codes and codes that Windows-1252 leaves undefined into one word.
    // They must neither stop pdflatex nor print, so the word is expected as "Steuerzeichen".
    writeBytes(folder / "texte/1text1.txt",
               "Umlaute \xE4\xF6\xFC\xC4\xD6\xDC \xDF\r\n"
               "Symbole \xB1 \xD7 \xB2 \xB3 \xB5 \xAC \xF7 \xB7 \xA7 \xB0 \xB9\r\n"
               "Euro \x80 Zeichen \x84\x93\x94 \x96 \x85\r\n" +
                   upper + "\r\n" + letters +
                   "Steuer\x01\x1B\x0B\x81\x8D\x8F\x90\x9D\tzeichen\r\n");
    // The same characters stand in running text and inside a formula, where LaTeX needs different
    // commands; the \TextOrMath definitions in the preamble choose between them.
    writeBytes(folder / "texte/1text2.txt",
               "Im Text \xB1\xB2 \xD7 und als Formel $a \xB1 b \xD7 c \xF7 d \xAC e$\r\n");
    Kartei kartei;
    Karte card;
    card.textVorne = "texte/1text1.txt";
    // The front stays a listing and the back becomes LaTeX input, so one document covers both ways
    // a text file gets in.
    card.latexHinten = true;
    card.textHinten = "texte/1text2.txt";
    kartei.addCard(card);
    ASSERT_TRUE(exportLatex(kartei, (folder / "doc.tex").string(), folder.string()));
    const auto typeset =
        runIn(folder, {"pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"});
    ASSERT_TRUE(typeset.succeeded()) << typeset.output;

    const std::string pdf = pdfTextWithoutBlanks(folder, "doc.pdf");
    // All white space is gone from the PDF text, so the expected strings have none either. The
    // one-character ellipsis (0x85) comes back as three full stops.
    for (const char* shown : {
             "Umlaute\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DF",
             "Symbole\u00B1\u00D7\u00B2\u00B3\u00B5\u00AC\u00F7\u00B7\u00A7\u00B0\u00B9",
             // The Times fonts draw the euro sign from a C and two bars: it
             // reads back as a C.
             "EuroCZeichen\u201E\u201C\u201D\u2013...",
             // Without the soft hyphen (0xAD), which prints only at a break.
             "\u00A1\u00A2\u00A3\u00A4\u00A5\u00A6\u00A7\u00A8\u00A9\u00AA\u00AB\u00AC\u00AE"
             "\u00AF\u00B0\u00B1\u00B2\u00B3\u00B4\u00B5\u00B6\u00B7\u00B8\u00B9\u00BA\u00BB"
             "\u00BC\u00BD\u00BE\u00BF",
             "\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC"
             "\u00CD\u00CE\u00CF\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D7\u00D8\u00D9"
             "\u00DA\u00DB\u00DC\u00DD\u00DE\u00DF",
             "\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC"
             "\u00ED\u00EE\u00EF\u00F0\u00F1\u00F2\u00F3\u00F4\u00F5\u00F6\u00F7\u00F8\u00F9"
             "\u00FA\u00FB\u00FC\u00FD\u00FE\u00FF",
             "Steuerzeichen",
             "ImText\u00B1\u00B2\u00D7undalsFormela\u00B1b\u00D7c\u00F7d\u00ACe",
         })
        EXPECT_NE(pdf.find(shown), std::string::npos) << shown << "\n" << pdf;
}

} // namespace
} // namespace vokabrix::test
