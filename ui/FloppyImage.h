#pragma once

#include <QImage>

// The program's 15 x 15 picture of a floppy disk, shown beside "Сохранить набор...".
QImage FloppyImage();
