#pragma once

// Starting the program or document a card names (kartePlugin, karteParam).

#include "common/ProcessRunner.h"
#include "model/Karte.h"

#include <string>

namespace vokabrix {

// Opens a document with the application the desktop has registered for its type
// and waits until that application ends.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // False when nothing could open the document.
    virtual bool open(const std::string& document) = 0;
};

// Asks xdg-open, started through a ProcessRunner (no shell); without a runner of
// its own it uses the program's runner at the time of the call.
class XdgDocumentOpener : public DocumentOpener {
public:
    XdgDocumentOpener() = default;
    explicit XdgDocumentOpener(ProcessRunner& runner) : runner_(&runner) {}
    bool open(const std::string& document) override;

private:
    ProcessRunner* runner_ = nullptr;
};

// The opener the program uses; the windows may install one that asks the
// toolkit's MIME types first.
DocumentOpener& documentOpener();
void setDocumentOpener(DocumentOpener* opener); // nullptr restores the default

struct PluginOutcome {
    bool attempted = false; // the card names a plug-in
    bool started = false;
    std::string failure; // UTF-8 message for the learner when it could not be started
};

// When karteParam is exactly "FILE", kartePlugin is a document, opened with the
// desktop's application for its type. Otherwise kartePlugin is the program and
// karteParam its arguments, split as a command line would be. Waits until the
// program ends; its exit status is not examined.
PluginOutcome runCardPlugin(const Karte& card, ProcessRunner& processes, DocumentOpener& documents);
inline PluginOutcome runCardPlugin(const Karte& card) {
    return runCardPlugin(card, processRunner(), documentOpener());
}

} // namespace vokabrix
