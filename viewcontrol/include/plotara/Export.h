#pragma once

// Marks the classes and functions that libOVPlotara exports; everything else in it is hidden.
#define PLOTARA_API __attribute__((visibility("default")))
