#pragma once
// The one application object of a target that draws with fonts and images, made at the first input.
#include <QGuiApplication>

#include "CoreApplication.h"

namespace tvfuzz {

inline void EnsureGuiApplication() { EnsureApplication<QGuiApplication>(); }

}  // namespace tvfuzz
