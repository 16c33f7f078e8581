// The tests' precompiled header is made from this file (fe2d_test_headers).
