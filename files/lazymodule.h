// SPDX-License-Identifier: GPL-3.0-or-later
// Parts of the program that pull in large libraries the first window does not
// need (ImageMagick, Qt Charts) are shared modules of their own, opened the
// first time they are needed: loading those libraries at start took longer than
// building the window. A module is looked for beside the installed program
// (../lib/panelry), then in the build tree it was built in.
#pragma once

#include <QString>

namespace panelry {

// The function `symbol` of the module `name` ("panelry_magick"), cast to `F`;
// null, with the reason in `error`, when the module cannot be loaded or lacks it.
// A module once loaded stays loaded; loading it again costs a lookup.
QFunctionPointer moduleFunction(const QString& name, const char* symbol, QString* error = nullptr);

template <class F> F* moduleFunction(const QString& name, const char* symbol, QString* error = nullptr)
{
    return reinterpret_cast<F*>(moduleFunction(name, symbol, error));
}

} // namespace panelry
