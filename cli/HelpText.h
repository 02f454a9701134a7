/*
 * Declares the texts Main prints for the help and version actions.
 */
#pragma once

#include <string>

std::string HelpText();
std::string VersionText();
