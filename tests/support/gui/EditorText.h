#pragma once

#include "ui/TextPane.h"
#include "ui/WidgetText.h"

#include <string>
#include <string_view>

// The pane's text as the editor holds and shows it, in Windows-1251 bytes: what the pane reads
// back once the user has edited it, not the copy it keeps of the bytes it was given.
inline std::string EditorBytes(const TextPane& pane)
{
    return pane.editorBytes();
}
