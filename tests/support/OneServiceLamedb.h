#pragma once
// A receiver's lamedb with one TV service, Alpha (provider ProvA), on one transponder at 19.2E.
inline constexpr char kOneServiceLamedb[] = "eDVB services /4/\n"
                                            "transponders\n"
                                            "00c00000:0001:0001\n"
                                            "\ts 11836500:27500000:1:2:192:2:0\n"
                                            "/\n"
                                            "end\n"
                                            "services\n"
                                            "0001:00c00000:0001:0001:1:0\nAlpha\np:ProvA,f:1\n"
                                            "end\n";
