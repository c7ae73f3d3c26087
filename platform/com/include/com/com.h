// SPDX-License-Identifier: MIT
// The COM runtime for hosts and components.
#pragma once

#include <com/api.h>
#include <com/bstr.h>
#include <com/error.h>
#include <com/ptr.h>
#include <com/variant.h>
