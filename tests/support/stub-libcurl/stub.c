/* A "libcurl.so.4" with none of libcurl's functions, for the test of a broken installation. */
int stub_libcurl_marker = 0;
