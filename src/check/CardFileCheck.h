#pragma once

// The check of a card file folder: media the cards name that are missing,
// broken or not of their kind; paths stored in a form the program mends;
// files that several cards name; files no card names and the leftovers of
// rendering, saving and dictation; the safety copies. Plain C++: the window
// (app/CheckCommand.cpp) runs it on a worker, vokabrix-cli prints it.

#include "check/CardMedia.h"
#include "check/FolderScan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vokabrix::check {

struct CheckInput {
    std::string cardFile; // the .lrn file; its folder is checked
    CardList cards;       // the cards of the card file, checked
    CardList alsoInUse;   // cards whose files are in use too, not checked (card clipboard)
    // When set: a card file whose cards' files are in use too (the saved
    // version while the window holds unsaved changes); read on the worker.
    std::string savedCardFile;
};

// A card naming a file, by its position in the card list.
struct CardUse {
    std::uint32_t card = 0;
    MediaField field = MediaField::PictureFront;
};

struct MediaProblem {
    std::string path;   // below the card file folder, UTF-8
    std::string reason; // German sentence (UTF-8)
    std::vector<CardUse> uses;
};

struct MendedPath {
    std::string stored;     // as the cards store it (Windows-1252)
    std::string plain;      // its plain form (Windows-1252)
    std::string resolvesTo; // the plain form as the file system spells it (UTF-8)
    bool refused = false;   // the stored form is not used (absolute or with "..")
    std::vector<CardUse> uses;
};

struct SharedFile {
    std::string path; // UTF-8
    std::vector<CardUse> uses;
};

struct CheckReport {
    std::string cardFile;
    std::string folder;          // the card file folder, as given
    CardList cards;              // as checked
    std::size_t namedFiles = 0;  // different files the cards name
    std::size_t folderFiles = 0; // files found in the media folders
    std::vector<MediaProblem> problems;
    std::vector<MendedPath> mended;
    std::vector<SharedFile> shared;
    std::vector<FolderFile> unused; // unused files and leftovers, by path
    std::uint64_t unusedBytes = 0;
    std::vector<FolderFile> safetyCopies;
    bool cancelled = false;

    // Number of findings: everything but the safety copies.
    std::size_t findings() const {
        return problems.size() + mended.size() + shared.size() + unused.size();
    }
};

// progress gets the part done (0 to 1); false stops the check (cancelled).
using CheckProgress = std::function<bool(double done)>;

// Checks the folder of input.cardFile against the cards. Reads media files
// only through common/MediaFile.h and lists the folder without following
// links; changes nothing. Several files are read at once.
CheckReport checkCardFile(CheckInput input, const CheckProgress& progress = {});

} // namespace vokabrix::check
