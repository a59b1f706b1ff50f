#pragma once
// Shared helpers for the test programs live beside this header in tests/support.
