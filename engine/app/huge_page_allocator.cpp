// The desktop programs allocate through jemalloc, backed by transparent huge pages. The city's traffic
// walks tens of thousands of lane and vehicle records spread over a heap of a few hundred megabytes
// every frame; on 4 KB pages most of those reads also miss the address translation caches, and huge
// pages take that cost away. jemalloc reads this string once, at its first allocation.
extern "C" {
// NOLINTNEXTLINE: the name and type are jemalloc's.
const char* malloc_conf = "thp:always,metadata_thp:auto";
}
