#pragma once

// The operating-system seams a window needs, passed to it explicitly. The application owns the
// real ones; tests build scripted ones.

#include "platform/clipboard.h"
#include "platform/data_folder.h"
#include "platform/folder_chooser.h"
#include "platform/history_store.h"
#include "platform/prompts.h"
#include "platform/url_opener.h"

namespace vorandel::platform {

struct Seams {
    Prompts& prompts;
    HistoryStore& history;
    Clipboard& clipboard;
    FolderChooser& folders;
    UrlOpener& urls;
    DataFolder data;
};

} // namespace vorandel::platform
