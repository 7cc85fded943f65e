/*
 * Packs card file folders into zip archives and unpacks them again, comparing the folder trees
 * before and after. Most tests feed the unpacker an archive it has to refuse: libzip writes the
 * entries through a small builder, and where libzip would not produce the wanted damage, helpers
 * patch the finished file's header or data bytes. Each refusal is then checked on disk as well as
 * in the result, since the target must end up as it began. The remaining tests cover cancelling,
 * entry name encodings, path rules and the search for a card file.
 */
#include "ExportTestSupport.h"

#include "common/Cp1252.h"
#include "export/CardFileSearch.h"
#include "export/ZipArchive.h"
#include "model/Kartei.h"
#include "model/MediaPaths.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;

// A card file folder with media in every sub-folder, umlaut names included.
void makeCardFileFolder(const fs::path& folder) {
    // The ASSERT below leaves only this helper when it fails, not the calling test, which then
    // goes on with an incomplete folder and fails at its own checks.
    Kartei kartei;
    Karte card;
    card.name = "\xc4pfel"; // Windows-1252, as the card file stores it
    // One path has a backslash and the next a slash, as card files can hold both; both have to
    // lead to the unpacked files.
    card.bildVorne = "bitmaps\\\xc4pfelbild1.png";
    card.textVorne = "texte/\xc4pfeltext1.txt";
    kartei.addCard(card);
    fs::create_directories(folder);
    ASSERT_TRUE(kartei.save((folder / "Obst.lrn").string()));
    // A fixed pattern that uses the whole byte range, zero bytes included, so text handling
    // anywhere on the way would change it. For i = 1 the value is 7919 >> 3 = 989, stored as its
    // low byte 0xDD. The largest product, about 554 million, still fits an int.
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) >> 3);
    // On disk the names are UTF-8, so the Windows-1252 names used by the card are converted first.
    writeBytes(folder / cp1252ToUtf8("bitmaps/\xc4pfelbild1.png"), binary);
    writeBytes(folder / cp1252ToUtf8("texte/\xc4pfeltext1.txt"), "\xc4pfel\r\n");
    writeBytes(folder / "metafiles/2meta1.emf", std::string(300, '\x01'));
    writeBytes(folder / "klaenge/2sound2.mp3", binary.substr(0, 5000));
    writeBytes(folder / "klaenge/diktat3/1.mp3", "ID3");
    // A file without bytes and, below, a folder without files are edge cases for a packer that
    // goes by content.
    writeBytes(folder / "texte/leer.txt", "");
    fs::create_directories(folder / "klaenge/leer");
}

std::vector<std::string> entryNames(const std::string& archive) {
    std::string error;
    // If opening fails, the failure is recorded and an empty list is returned. A caller that only
    // checks for a name's absence would pass on that list, so it should also look for a name that
    // must be there.
    const auto reader = ZipReader::open(archive, error);
    EXPECT_TRUE(reader) << error;
    std::vector<std::string> names;
    if (reader)
        for (const auto& e : reader->entries())
            names.push_back(e.name);
    return names;
}

// Makes an archive entry by entry with libzip.
class ArchiveMaker {
public:
    explicit ArchiveMaker(const fs::path& path) {
        int error = 0;
        // ZIP_TRUNCATE starts from an empty archive even if the file exists. Nothing reaches the
        // disk before close().
        za_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
    ArchiveMaker& add(const std::string& name, const std::string& bytes,
                      zip_flags_t flags = ZIP_FL_ENC_GUESS) {
        // With the last argument 0, libzip keeps only a pointer to the bytes and reads them in
        // zip_close. They must stay at their place until then: a deque does not move its elements
        // on push_back, whereas a growing vector would move short strings along with their
        // characters.
        contents_.push_back(bytes);
        zip_source_t* s =
            zip_source_buffer(za_, contents_.back().data(), contents_.back().size(), 0);
        last_ = zip_file_add(za_, name.c_str(), s, flags);
        EXPECT_GE(last_, 0) << name;
        // Stored entries keep their bytes readable in the archive, which is what lets the patch
        // helpers find and change content by searching for it.
        zip_set_file_compression(za_, static_cast<zip_uint64_t>(last_), ZIP_CM_STORE, 0);
        return *this;
    }
    // The last entry deflated instead of stored.
    ArchiveMaker& deflated() {
        // Like the other modifiers it works on the entry added last, so it has to follow its add()
        // in the chain.
        zip_set_file_compression(za_, static_cast<zip_uint64_t>(last_), ZIP_CM_DEFLATE, 9);
        return *this;
    }
    ArchiveMaker& encrypted(zip_uint16_t method) {
        EXPECT_EQ(zip_file_set_encryption(za_, static_cast<zip_uint64_t>(last_), method, "geheim"),
                  0);
        return *this;
    }
    ArchiveMaker& symlink(const std::string& name, const std::string& target) {
        // A link in a zip file is an ordinary entry whose content is the target's path. What makes
        // it a link is the Unix mode in the upper 16 bits of the external attributes: S_IFLNK |
        // 0777 is 0xA1FF, shifted to 0xA1FF0000.
        add(name, target);
        zip_file_set_external_attributes(za_, static_cast<zip_uint64_t>(last_), 0, ZIP_OPSYS_UNIX,
                                         (S_IFLNK | 0777u) << 16);
        return *this;
    }
    // Has to be the last call of a chain: libzip writes the archive here, and after a success the
    // handle is no longer valid. Without it no archive appears.
    bool close() { return zip_close(za_) == 0; }

private:
    zip_t* za_ = nullptr;
    // Index of the entry added last, for the modifiers; -1 until something has been added.
    zip_int64_t last_ = -1;
    std::deque<std::string> contents_;
};

// Sets the unpacked size of every entry in the headers to claim.
void claimSize(const fs::path& archive, std::uint32_t claim) {
    std::string bytes = readBytes(archive);
    // Writes the claim as four bytes, lowest first, at a fixed distance behind each signature;
    // 0xFFFFFF00 becomes 00 FF FF FF. The search goes on behind the signature just handled.
    auto patch = [&](std::string_view signature, std::size_t offset) {
        for (std::size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 4))
            for (int i = 0; i < 4; ++i)
                bytes[at + offset + static_cast<std::size_t>(i)] =
                    static_cast<char>((claim >> (8 * i)) & 0xFF);
    };
    // The unpacked size stands at offset 24 of a central directory header and at offset 22 of a
    // local one. Both are changed so that the two headers still agree.
    patch(std::string_view("PK\x01\x02", 4), 24);
    patch(std::string_view("PK\x03\x04", 4), 22);
    writeBytes(archive, bytes);
}

// Every occurrence of from in the file replaced by to (of the same length).
void patchAll(const fs::path& archive, std::string_view from, std::string_view to) {
    std::string bytes = readBytes(archive);
    // Equal lengths keep every offset and size recorded in the archive valid. Checksums are not
    // recomputed, so changing content makes a damaged entry, while changing a name alters it in
    // both headers.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, from.size(), to);
    writeBytes(archive, bytes);
}

// The packing method of the entry at index, in its local and central header.
void patchMethod(const fs::path& archive, int index, std::uint16_t method) {
    std::string bytes = readBytes(archive);
    // The method is a two-byte field at offset 8 of the local header and 10 of the central one.
    // Skipping index signatures in each kind reaches the same entry, as the headers follow the
    // order of adding.
    for (auto [signature, offset] : {std::pair{std::string_view("PK\x03\x04", 4), 8},
                                     std::pair{std::string_view("PK\x01\x02", 4), 10}}) {
        std::size_t at = bytes.find(signature);
        for (int i = 0; i < index && at != std::string::npos; ++i)
            at = bytes.find(signature, at + 4);
        // With too few entries the helper returns here, before anything is written back.
        ASSERT_NE(at, std::string::npos);
        bytes[at + offset] = static_cast<char>(method & 0xFF);
        bytes[at + offset + 1] = static_cast<char>(method >> 8);
    }
    writeBytes(archive, bytes);
}

// Everything below folder as it lies there: files with their bytes, folders,
// and links with what they name (never followed).
std::string snapshot(const fs::path& folder) {
    // Directory iteration has no defined order; the map sorts by name so that two snapshots of an
    // equal tree are equal strings.
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        // The link test must come first, because is_directory and reading would both follow the
        // link. The iterator does not descend into linked folders either.
        found[name] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry.path()).string()
                      : entry.is_directory() ? std::string("<folder>")
                                             : readBytes(entry.path());
    }
    std::string out;
    for (const auto& [name, what] : found)
        out += name + ": " + what + "\n";
    return out;
}

TEST(ZipArchive, RoundTripIsByteIdentical) {
    TempFolder dir;
    makeCardFileFolder(dir / "Obst");
    const ZipResult packed = packFolder((dir / "Obst").string(), (dir / "obst.zip").string());
    ASSERT_TRUE(packed.ok) << packed.error;

    // The folder's content lies at the archive's top level.
    const auto names = entryNames((dir / "obst.zip").string());
    // Folders have entries of their own, recognisable by the slash at the end.
    for (const char* top : {"Obst.lrn", "bitmaps/", "metafiles/", "texte/", "klaenge/"})
        EXPECT_NE(std::find(names.begin(), names.end(), top), names.end()) << top;

    fs::create_directory(dir / "neu");
    std::vector<double> steps;
    // The callback gets the share done so far and returns true to go on. Only the last value is
    // checked, and it must be exactly 1.
    const ZipResult unpacked =
        unpackArchive((dir / "obst.zip").string(), (dir / "neu").string(), [&](double done) {
            steps.push_back(done);
            return true;
        });
    ASSERT_TRUE(unpacked.ok) << unpacked.error;
    EXPECT_EQ(describeTree(dir / "neu"), describeTree(dir / "Obst"));
    ASSERT_FALSE(steps.empty());
    EXPECT_DOUBLE_EQ(steps.back(), 1.0);

    // The card's stored media paths lead to the unpacked files.
    Kartei kartei;
    // The stored paths are Windows-1252 with either separator, the files on disk UTF-8. Resolving
    // them shows that the unpacked folder works as a card file and not only that the bytes match.
    ASSERT_TRUE(kartei.load((dir / "neu/Obst.lrn").string()));
    const Karte& card = kartei.cards().at(0);
    EXPECT_TRUE(fs::is_regular_file(resolveMediaPath((dir / "neu").string(), card.bildVorne).path));
    EXPECT_EQ(findTopLevelCardFile((dir / "neu").string()), (dir / "neu/Obst.lrn").string());
}

TEST(ZipArchive, ArchiveInsideTheFolderIsNotPackedIntoItself) {
    TempFolder dir;
    makeCardFileFolder(dir / "Obst");
    const std::string archive = (dir / "Obst/sicherung.zip").string();
    // The first call creates the archive inside the folder being packed; at the second call it
    // already lies there as a finished file among the others.
    ASSERT_TRUE(packFolder((dir / "Obst").string(), archive).ok);
    // Packing again replaces the archive and still leaves it out.
    ASSERT_TRUE(packFolder((dir / "Obst").string(), archive).ok);
    const auto names = entryNames(archive);
    // The count of 1 below matters too: it shows that the list was really read, since an
    // unreadable archive would also give 0 here.
    EXPECT_EQ(std::count(names.begin(), names.end(), "sicherung.zip"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Obst.lrn"), 1);
}

TEST(ZipArchive, PackingFailuresLeaveNoArchive) {
    TempFolder dir;
    makeCardFileFolder(dir / "Obst");
    EXPECT_FALSE(packFolder((dir / "fehlt").string(), (dir / "a.zip").string()).ok);
    EXPECT_FALSE(packFolder((dir / "Obst").string(), (dir / "fehlt/a.zip").string()).ok);
    // The callback refuses at its first call. The result must then be marked as cancelled and not
    // merely as failed, and the begun archive must be gone.
    const ZipResult stopped =
        packFolder((dir / "Obst").string(), (dir / "b.zip").string(), [](double) { return false; });
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(fs::exists(dir / "a.zip"));
    EXPECT_FALSE(fs::exists(dir / "b.zip"));

    // A link at the archive's path is refused: it stays, and so does what it names.
    writeBytes(dir / "opfer.zip", "bleibt");
    fs::create_symlink(dir / "opfer.zip", dir / "c.zip");
    const ZipResult linked = packFolder((dir / "Obst").string(), (dir / "c.zip").string());
    EXPECT_FALSE(linked.ok);
    EXPECT_NE(linked.error.find("keine gewöhnliche Datei"), std::string::npos) << linked.error;
    EXPECT_TRUE(fs::is_symlink(dir / "c.zip"));
    EXPECT_EQ(readBytes(dir / "opfer.zip"), "bleibt");

    // A folder that would make an archive no unpack accepts is not packed.
    const std::pair<PackLimits, const char*> tooLarge[] = {
        {{3, std::uint64_t{1} << 20}, "mehr als 3 Dateien und Ordner"},
        {{1000, 100}, "zusammen länger als 0 MiB"},
    };
    // Each pair leaves one limit roomy and makes the other too small: at most 3 entries with 1 MiB
    // of names, then 1000 entries with 100 bytes of names. The second message says "0 MiB" because
    // 100 bytes are less than one whole MiB.
    for (const auto& [limits, message] : tooLarge) {
        const ZipResult refused =
            packFolder((dir / "Obst").string(), (dir / "d.zip").string(), {}, limits);
        EXPECT_FALSE(refused.ok);
        EXPECT_NE(refused.error.find(message), std::string::npos) << refused.error;
        EXPECT_FALSE(fs::exists(dir / "d.zip"));
    }
}

// Each hostile archive is refused before anything is written.
TEST(ZipArchive, HostileArchivesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& archive, const fs::path& root)> make;
    };
    const Case cases[] = {
        {"parent entry",
         [](const fs::path& a, const fs::path&) {
             // The good entry comes first, so an unpacker that checks each name only when its turn
             // comes would already have written gut.lrn.
             ASSERT_TRUE(ArchiveMaker(a).add("gut.lrn", "x").add("../boese.txt", "x").close());
         }},
        {"parent inside a path",
         [](const fs::path& a, const fs::path&) {
             ASSERT_TRUE(ArchiveMaker(a).add("bitmaps/../../boese.txt", "x").close());
         }},
        {"backslash parent",
         [](const fs::path& a, const fs::path&) {
             ASSERT_TRUE(ArchiveMaker(a).add("bitmaps\\..\\..\\boese.txt", "x").close());
         }},
        {"absolute entry",
         [](const fs::path& a, const fs::path& root) {
             // The absolute path leads into this test's own temporary folder, where a file could
             // really be written and would be noticed in the listing below.
             ASSERT_TRUE(ArchiveMaker(a).add((root / "boese.txt").string(), "x").close());
         }},
        {"drive letter",
         [](const fs::path& a, const fs::path&) {
             ASSERT_TRUE(ArchiveMaker(a).add("C:/boese.txt", "x").close());
         }},
        {"symbolic link",
         [](const fs::path& a, const fs::path& root) {
             // Unpacked as a link, "bitmaps" would lead out of the target, and later entries below
             // that name would follow it.
             ASSERT_TRUE(
                 ArchiveMaker(a).add("gut.lrn", "x").symlink("bitmaps", root.string()).close());
         }},
        {"entries claiming more than 4 GiB",
         [](const fs::path& a, const fs::path&) {
             ASSERT_TRUE(ArchiveMaker(a).add("a.txt", "x").add("b.txt", "y").close());
             // Each entry claims 4,294,967,040 bytes, just under 4 GiB, and only the sum of the
             // two goes over. The value also stays below 0xFFFFFFFF, which zip headers reserve to
             // point to a Zip64 size.
             claimSize(a, 0xFFFFFF00u);
         }},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path archive = dir / "boese.zip";
        c.make(archive, dir.path());
        fs::create_directory(dir / "ziel");
        const ZipResult result = unpackArchive(archive.string(), (dir / "ziel").string());
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_TRUE(fs::is_empty(dir / "ziel")) << c.what;
        // The target's parent is listed as well: an entry such as "../boese.txt" would land there,
        // and so would temporary files left over from the attempt.
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(dir.path()))
            beside.push_back(e.path().filename().string());
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"boese.zip", "ziel"})) << c.what;
    }
}

TEST(ZipArchive, UnpackedSizeAboveTheLimitOrFreeSpaceIsRefused) {
    TempFolder dir;
    // The entry unpacks to exactly 200 bytes: a limit of 100 refuses it and a limit of 200 lets it
    // through, so the limit itself is still allowed. The same target serves both calls, as the
    // refusal leaves it empty.
    ASSERT_TRUE(ArchiveMaker(dir / "a.zip").add("a.txt", std::string(200, 'a')).close());
    fs::create_directory(dir / "ziel");
    const ZipResult result =
        unpackArchive((dir / "a.zip").string(), (dir / "ziel").string(), {}, UnpackLimits{100});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(fs::is_empty(dir / "ziel"));
    EXPECT_TRUE(
        unpackArchive((dir / "a.zip").string(), (dir / "ziel").string(), {}, UnpackLimits{200}).ok);
}

// Each archive fails, some only after files were written; the target is then
// as it was before, so that the same folder can be used again at once.
TEST(ZipArchive, FailedUnpacksLeaveTheTargetAsItWas) {
    // Large enough to be a real piece of work on disk before a later entry fails.
    const std::string picture(300000, 'p');
    struct Case {
        const char* what;
        std::function<void(const fs::path& archive)> make;
        std::function<void(const fs::path& target)> prepare;
        const char* message;
    };
    const auto none = [](const fs::path&) {};
    const Case cases[] = {
        {"encrypted entry",
         [&](const fs::path& a) {
             // encrypted() acts on the last added entry only; k.lrn before it stays readable.
             ASSERT_TRUE(ArchiveMaker(a)
                             .add("k.lrn", "x")
                             .add("texte/geheim.txt", "Inhalt")
                             .encrypted(ZIP_EM_TRAD_PKWARE)
                             .close());
         },
         none, "einen verschlüsselten Eintrag (texte/geheim.txt)"},
        {"checksum error in the last entry",
         [&](const fs::path& a) {
             ASSERT_TRUE(ArchiveMaker(a)
                             .add("k.lrn", "x")
                             .add("bitmaps/1bild1.png", picture)
                             .add("texte/1text1.txt", "Inhalt der Datei")
                             .close());
             // The entry is stored, so its text can be found in the file. Its recorded checksum
             // still belongs to "Inhalt", and the mismatch comes out only after the two entries
             // before it have been read.
             patchAll(a, "Inhalt", "Xnhalt");
         },
         none, "Die Zipdatei ist beschädigt (texte/1text1.txt)."},
        {"unknown packing method of a later entry",
         [&](const fs::path& a) {
             ASSERT_TRUE(ArchiveMaker(a).add("k.lrn", "x").add("texte/2.txt", "zwei").close());
             // Index 1 is texte/2.txt; the first entry keeps a method that can be unpacked.
             patchMethod(a, 1, 14); // LZMA
         },
         none, "(texte/2.txt), der mit einem nicht unterstützten Verfahren gepackt ist,"},
        {"two entries of one name",
         [&](const fs::path& a) {
             // libzip refuses to add a second entry of the same name, so the archive is made with
             // two names of equal length and one is renamed afterwards in both headers.
             ASSERT_TRUE(ArchiveMaker(a)
                             .add("texte/1text1.txt", "eins")
                             .add("bitmaps/1bild1.png", picture)
                             .add("texte/1text2.txt", "zwei")
                             .close());
             patchAll(a, "1text2", "1text1");
         },
         none, "zwei Einträge mit demselben Namen (texte/1text1.txt)"},
        {"one name written two ways",
         [&](const fs::path& a) {
             // To libzip these are two names. They become one only when the backslash is read as a
             // folder separator, so duplicates have to be looked for after that conversion.
             ASSERT_TRUE(
                 ArchiveMaker(a).add("texte/1.txt", "eins").add("texte\\1.txt", "zwei").close());
         },
         none, "zwei Einträge mit demselben Namen (texte/1.txt)"},
        {"a name as file and as folder",
         [&](const fs::path& a) {
             ASSERT_TRUE(
                 ArchiveMaker(a).add("bitmaps", "datei").add("bitmaps/1bild1.png", "x").close());
         },
         none, "einen Namen als Datei und als Ordner (bitmaps)"},
        {"a path 2,100 folders deep",
         [&](const fs::path& a) {
             // 2100 times "a/" makes 4200 characters, more than the 4096 that Linux allows for a
             // path, though a zip header can hold it.
             std::string deep;
             for (int i = 0; i < 2100; ++i)
                 deep += "a/";
             ASSERT_TRUE(ArchiveMaker(a).add("k.lrn", "x").add(deep + "tief.txt", "x").close());
         },
         none, "einen zu langen Pfad (a/a/a/"},
        {"a 300-character name",
         [&](const fs::path& a) {
             // With its extension the name has 304 characters, above the 255 that common Linux
             // file systems allow for one name; the path as a whole would be short enough.
             ASSERT_TRUE(ArchiveMaker(a)
                             .add("k.lrn", "x")
                             .add("texte/" + std::string(300, 'n') + ".txt", "x")
                             .close());
         },
         none, "einen zu langen Namen (texte/nnn"},
        {"a file of that name in the target",
         [&](const fs::path& a) {
             // The clash is with the second entry, behind a large picture, so giving up only on
             // reaching k.lrn would leave the picture to be cleared away.
             ASSERT_TRUE(
                 ArchiveMaker(a).add("bitmaps/1bild1.png", picture).add("k.lrn", "neu").close());
         },
         [](const fs::path& t) { writeBytes(t / "k.lrn", "alt"); },
         "Im Zielordner gibt es schon k.lrn; die Zipdatei wird nicht entpackt."},
        {"a link in the target where a file goes",
         [&](const fs::path& a) {
             ASSERT_TRUE(ArchiveMaker(a).add("k.lrn", "x").add("bitmaps/1bild1.png", "x").close());
         },
         [](const fs::path& t) {
             // The file lies beside the target, and the link's text is relative to the bitmaps
             // folder that holds it, hence two steps up. Writing through the link would overwrite
             // this file.
             writeBytes(t / "../opfer.png", "bleibt");
             fs::create_directories(t / "bitmaps");
             fs::create_symlink("../../opfer.png", t / "bitmaps/1bild1.png");
         },
         "Im Zielordner gibt es schon bitmaps/1bild1.png"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path archive = dir / "a.zip";
        c.make(archive);
        const fs::path target = dir / "ziel";
        fs::create_directory(target);
        writeBytes(target / "schon da/alt.txt", "bleibt"); // folders may hold something
        c.prepare(target);
        // Taken after prepare(), so the comparison below covers what the case itself put into the
        // target as well as the older file.
        const std::string before = snapshot(target);
        bool wroteSome = false;
        // The callback never stops the unpack; it only watches whether the picture appears in the
        // target in the meantime.
        const ZipResult result = unpackArchive(archive.string(), target.string(), [&](double) {
            wroteSome = wroteSome || fs::exists(target / "bitmaps/1bild1.png");
            return true;
        });
        EXPECT_FALSE(result.ok) << c.what;
        // A failure must not look like a stop that the user asked for.
        EXPECT_FALSE(result.cancelled) << c.what;
        EXPECT_NE(result.error.find(c.message), std::string::npos)
            << c.what << ": " << result.error;
        EXPECT_EQ(snapshot(target), before) << c.what;
        // For this case it is confirmed that files had been written. Otherwise the equal snapshots
        // would not prove that anything was taken back.
        if (std::string_view(c.what).find("checksum") != std::string_view::npos) {
            EXPECT_TRUE(wroteSome) << "the damage shows only once the first files are written";
        }
        if (fs::exists(dir / "opfer.png")) {
            EXPECT_EQ(readBytes(dir / "opfer.png"), "bleibt");
        }
    }
}

// Cancel is looked at between the pieces of an entry: a stop asked for inside
// a large entry ends the unpack before the entry's end, and nothing stays.
TEST(ZipArchive, ACancelInsideALargeEntryStopsAtTheNextPiece) {
    TempFolder dir;
    // 64 MiB of one repeated byte deflate to a small archive, while unpacking still has to write
    // the full size in many pieces.
    const std::size_t size = std::size_t{64} << 20;
    ASSERT_TRUE(ArchiveMaker(dir / "a.zip")
                    .add("k.lrn", "x")
                    .add("klaenge/lang.mp3", std::string(size, '\x55'))
                    .deflated()
                    .close());
    const fs::path target = dir / "ziel";
    fs::create_directory(target);
    const fs::path big = target / "klaenge/lang.mp3";
    std::uintmax_t writtenAtStop = 0;
    int callsAfterStop = 0;
    bool stopped = false;
    // The callback lets the unpack run until the large file has grown on disk, notes its size and
    // returns false in that same call. Any later call is counted, and there must be none.
    const ZipResult result = unpackArchive((dir / "a.zip").string(), target.string(), [&](double) {
        if (stopped) {
            ++callsAfterStop;
            return false;
        }
        // The file does not exist yet during the first calls; the error code overload reports that
        // without throwing.
        std::error_code ec;
        const std::uintmax_t written = fs::file_size(big, ec);
        if (!ec && written > 0) {
            writtenAtStop = written;
            stopped = true;
        }
        return !stopped;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, "Das Entpacken wurde abgebrochen.");
    // Holds only if the callback is asked after every piece and the piece is already visible in
    // the file's size by then.
    EXPECT_EQ(writtenAtStop, kZipPieceSize) << "asked after the first piece";
    EXPECT_EQ(callsAfterStop, 0) << "nothing more was read or written";
    EXPECT_TRUE(fs::is_empty(target));
}

// The end records are read before the archive is opened: a directory claimed
// larger than an unpack may hold in memory is refused with its reason.
TEST(ZipArchive, ArchivesWhoseDirectoryClaimsTooMuchAreNotOpened) {
    TempFolder dir;
    ASSERT_TRUE(ArchiveMaker(dir / "a.zip").add("k.lrn", "x").close());
    std::string big = readBytes(dir / "a.zip");
    // The end record is the last structure in the file, so the search runs from the back.
    const std::size_t end = big.rfind(std::string_view("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    // The directory size is a four-byte field at offset 12 of the end record, lowest byte first.
    // Setting its top byte to 0x10 adds 268,435,456, so with the real size in the lower bytes the
    // claim lies just above 256 MiB.
    big[end + 15] = '\x10'; // directory size 256 MiB and more
    writeBytes(dir / "gross.zip", big);

    // A Zip64 end record claiming a million entries.
    const auto little = [](std::uint64_t value, int width) {
        // Numbers in zip records are stored lowest byte first: 1,000,000 (0x0F4240) in eight bytes
        // is 40 42 0F followed by five zeros.
        std::string out;
        for (int i = 0; i < width; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    // Zip64 end records claiming three and one million entries, in a few bytes.
    for (const auto& [name, entries] : {std::pair{"viele.zip", 3000000}, {"kurz.zip", 1000000}}) {
        // The 44 is the length of the record after the length field itself: 2 + 2 + 4 + 4 and four
        // fields of 8. The entry count appears twice, for this disk and in total.
        std::string many = std::string("PK\x06\x06", 4) + little(44, 8) + little(45, 2) +
                           little(45, 2) + little(0, 4) + little(0, 4) + little(entries, 8) +
                           little(entries, 8) + little(0, 8) + little(0, 8);
        // The locator says where the Zip64 record starts, here at offset 0. The counts of 0xFFFF
        // and the offset of 0xFFFFFFFF in the ordinary end record then tell a reader to use the
        // Zip64 values.
        many += std::string("PK\x06\x07", 4) + little(0, 4) + little(0, 8) + little(1, 4);
        many += std::string("PK\x05\x06", 4) + little(0, 4) + little(0xFFFF, 2) +
                little(0xFFFF, 2) + little(0, 4) + little(0xFFFFFFFF, 4) + little(0, 2);
        writeBytes(dir / name, many);
    }

    fs::create_directory(dir / "ziel");
    const std::pair<const char*, const char*> cases[] = {
        {"gross.zip", "Das Inhaltsverzeichnis der Zipdatei ist größer als 256 MiB"},
        {"viele.zip", "Die Zipdatei enthält mehr als 2000000 Einträge"},
        {"kurz.zip", "Die Zipdatei ist beschädigt: sie nennt mehr Einträge"},
    };
    // Three million entries exceed the limit of two million. One million stays below it, but the
    // whole file has only 98 bytes and a directory entry takes at least 46, so the claim cannot be
    // true.
    for (const auto& [name, message] : cases) {
        const ZipResult result = unpackArchive((dir / name).string(), (dir / "ziel").string());
        EXPECT_FALSE(result.ok) << name;
        // rfind at position 0 asks for the message at the start of the error text; what follows it
        // is left open.
        EXPECT_EQ(result.error.rfind(message, 0), 0u) << name << ": " << result.error;
    }
    EXPECT_TRUE(fs::is_empty(dir / "ziel"));
}

TEST(ZipArchive, LinkedFolderInTheTargetIsNotWrittenThrough) {
    TempFolder dir;
    ASSERT_TRUE(ArchiveMaker(dir / "a.zip").add("bitmaps/1bild1.png", "x").close());
    fs::create_directories(dir / "draussen");
    fs::create_directories(dir / "ziel");
    // Here the link was in the target beforehand, and the archive has only an ordinary path. The
    // folder it leads to exists and could be written to, so a file arriving there would be seen.
    fs::create_directory_symlink(dir / "draussen", dir / "ziel/bitmaps");
    const ZipResult result = unpackArchive((dir / "a.zip").string(), (dir / "ziel").string());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(fs::is_empty(dir / "draussen"));
}

TEST(ZipArchive, DosAndUtf8EntryNamesUnpackToTheCardsMediaNames) {
    TempFolder dir;
    // The flags tell libzip how the name bytes are encoded. 0x84 and 0xE1 mean "ä" and "ß" in code
    // page 437 as well as in 850, so these names read the same under either.
    ASSERT_TRUE(
        ArchiveMaker(dir / "a.zip")
            .add("bitmaps\\\x84pfelbild1.png", "dos", ZIP_FL_ENC_CP437) // ä in code page 850
            .add("bitmaps/\xc3\x9c"
                 "bungbild1.png",
                 "utf8", ZIP_FL_ENC_UTF_8)
            .add("texte/Stra\xe1"
                 "etext1.txt",
                 "dos", ZIP_FL_ENC_CP437) // ß
            .close());
    fs::create_directory(dir / "ziel");
    ASSERT_TRUE(unpackArchive((dir / "a.zip").string(), (dir / "ziel").string()).ok);
    const std::string folder = (dir / "ziel").string();
    // Media paths as cards store them (Windows-1252), resolved as the program does.
    for (const char* stored : {"bitmaps\\\xe4pfelbild1.png",
                               "bitmaps/\xdc"
                               "bungbild1.png",
                               "texte/Stra\xdf"
                               "etext1.txt"})
        EXPECT_TRUE(fs::is_regular_file(resolveMediaPath(folder, stored).path))
            << cp1252ToUtf8(stored);
}

TEST(ZipArchive, DamagedAndMissingArchivesAreReported) {
    TempFolder dir;
    ASSERT_TRUE(ArchiveMaker(dir / "a.zip").add("a.txt", "Inhalt der Datei").close());
    std::string bytes = readBytes(dir / "a.zip");
    // The entry is stored, so its text is found directly and one changed byte is enough.
    bytes[bytes.find("Inhalt")] = 'X'; // the checksum no longer fits
    writeBytes(dir / "crc.zip", bytes);
    writeBytes(dir / "text.zip", "kein Archiv");
    ::mkfifo((dir / "fifo.zip").c_str(), 0600);
    fs::create_directory(dir / "ziel");
    // The FIFO has no writer, and an ordinary open for reading would wait for one forever. The
    // unpacker has to look at the kind of file before it reads.
    for (const char* name : {"crc.zip", "text.zip", "fifo.zip", "fehlt.zip"}) {
        const ZipResult result = unpackArchive((dir / name).string(), (dir / "ziel").string());
        EXPECT_FALSE(result.ok) << name;
        EXPECT_FALSE(result.error.empty()) << name;
    }
    // The archive is intact here, so the failure comes from the missing target folder, which is
    // not created.
    EXPECT_FALSE(unpackArchive((dir / "a.zip").string(), (dir / "fehlt").string()).ok);
}

TEST(ZipArchive, EntryPathsBelowTheTarget) {
    EXPECT_EQ(containedEntryPath("bitmaps/./1.png"), "bitmaps/1.png");
    EXPECT_EQ(containedEntryPath("bitmaps\\1.png"), "bitmaps/1.png");
    // An empty result stands for the target folder itself, which is allowed.
    EXPECT_EQ(containedEntryPath("./"), "");
    EXPECT_FALSE(entryLeavesFolder("./"));
    EXPECT_TRUE(entryLeavesFolder("a/../../b"));
    // Walked through, this path ends at the target and not above it, but it counts as leaving all
    // the same. Two dots matter only as a whole path component, so "..b" below is an ordinary
    // name.
    EXPECT_TRUE(entryLeavesFolder("a/.."));
    EXPECT_FALSE(entryLeavesFolder("a/..b"));
}

TEST(CardFileSearch, FirstCardFileAtTheTopByName) {
    TempFolder dir;
    // A card file in a sub-folder does not count: the search covers the top level only and gives
    // no value here.
    writeBytes(dir / "sub/tief.lrn", "");
    EXPECT_FALSE(findTopLevelCardFile(dir.path().string()));
    writeBytes(dir / "b.LRN", "");
    writeBytes(dir / "c.lrn", "");
    // The extension is matched without regard to case, and of two candidates the first by name
    // wins, although b.LRN and c.lrn differ in how they write it.
    EXPECT_EQ(findTopLevelCardFile(dir.path().string()), (dir / "b.LRN").string());
    EXPECT_TRUE(folderHoldsFiles(dir.path().string()));
    TempFolder folders;
    // Nested folders alone do not count as content, at whatever depth; a hidden file, even an
    // empty one, does.
    fs::create_directories(folders / "a/b");
    EXPECT_FALSE(folderHoldsFiles(folders.path().string()));
    writeBytes(folders / ".versteckt", "");
    EXPECT_TRUE(folderHoldsFiles(folders.path().string()));
}

} // namespace
} // namespace vokabrix::test
