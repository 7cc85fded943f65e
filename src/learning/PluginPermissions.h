#pragma once

// The learner's answers to "may this card start that program?", one per
// plug-in, kept until the card file is closed.

#include <map>
#include <optional>
#include <string>

namespace vokabrix {

class PluginPermissions {
public:
    // The answer given for plugin (as the card names it), if any.
    std::optional<bool> answerFor(const std::string& plugin) const {
        const auto it = answers_.find(plugin);
        return it == answers_.end() ? std::nullopt : std::optional<bool>(it->second);
    }
    void remember(const std::string& plugin, bool allowed) { answers_[plugin] = allowed; }
    void clear() { answers_.clear(); }

private:
    std::map<std::string, bool> answers_;
};

} // namespace vokabrix
