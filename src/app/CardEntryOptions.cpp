/*
 * Holds the one options object, made on first use and shared by reference.
 */
#include "app/CardEntryOptions.h"

namespace vokabrix::app {

CardEntryOptions& cardEntryOptions() {
    static CardEntryOptions options;
    return options;
}

} // namespace vokabrix::app
