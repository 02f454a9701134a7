#pragma once

class Prompts;
class TableChanges;

// Whether the program may end now. With the table unchanged since it was last saved or opened
// it may; otherwise the user is asked "Сохранить набор?": "Да" saves as "Сохранить набор..."
// does and ends only when the file was written, "Нет" ends, "Отмена" goes back.
bool MayQuit(TableChanges& changes, Prompts& prompts);
