/* nod: reads the console's disc images (plain .iso/.gcm, CISO, GCZ, WIA and RVZ).
 *
 * One C interface serves the game program, the studio and the command-line tool.
 * Every handle (disc, partition, file) is released with nod_free. A handle may be used
 * from any thread; calls on one handle are serialised, and handles of one disc may be
 * used on different threads at the same time. File and partition handles keep the disc
 * they came from alive, so they stay usable after the disc handle is freed.
 *
 * Errors: every call that fails stores a message for the calling thread that
 * nod_error_message returns; the calls returning a NodResult clear it when they succeed.
 * nod_free never touches it.
 */
#ifndef NOD_H
#define NOD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum NodResult {
  NOD_RESULT_OK = 0,
  /* A null or wrong-kind handle, a null pointer, an unknown option value. */
  NOD_RESULT_ERR_INVALID_ARGUMENT = 1,
  /* The image file could not be opened or read (including a file shorter than its
   * own tables say). */
  NOD_RESULT_ERR_IO = 2,
  /* The image is damaged (the message begins "damaged image: ") or is not a disc image
   * (the message begins "not a disc image"). */
  NOD_RESULT_ERR_FORMAT = 3,
  /* A valid image of a kind this library does not read (the later console's discs). */
  NOD_RESULT_ERR_UNSUPPORTED = 4,
  /* No such partition or file-table entry. */
  NOD_RESULT_ERR_NOT_FOUND = 5,
  /* Memory ran out. */
  NOD_RESULT_ERR_ALLOC = 6,
} NodResult;

typedef enum NodNodeKind {
  NOD_NODE_KIND_FILE = 0,
  NOD_NODE_KIND_DIRECTORY = 1,
} NodNodeKind;

/* The console's discs hold one unencrypted data partition, so ORIGINAL and
 * FORCE_DECRYPTED give the same bytes; FORCE_ENCRYPTED is refused with
 * NOD_RESULT_ERR_UNSUPPORTED because there is nothing to encrypt them with. */
typedef enum NodPartitionEncryption {
  NOD_PARTITION_ENCRYPTION_ORIGINAL = 0,
  NOD_PARTITION_ENCRYPTION_FORCE_DECRYPTED = 1,
  NOD_PARTITION_ENCRYPTION_FORCE_ENCRYPTED = 2,
} NodPartitionEncryption;

typedef struct NodDiscOptions {
  /* A NodPartitionEncryption value. */
  uint32_t partition_encryption;
  /* A hint only: blocks are decoded on the thread that reads them. */
  uint32_t preloader_threads;
} NodDiscOptions;

/* Partition kinds for nod_disc_open_partition_kind. */
#define NOD_PARTITION_KIND_DATA 0u

/* A caller-supplied image stream. read_at reads up to len bytes at offset and returns
 * the number read (fewer only at the end of the stream) or a negative value on error;
 * stream_len returns the stream's length or a negative value. Calls are serialised per
 * disc. close (may be null) is called exactly once when nod is done with the stream. */
typedef struct NodDiscStream {
  void* user_data;
  int64_t (*read_at)(void* user_data, uint64_t offset, void* out, size_t len);
  int64_t (*stream_len)(void* user_data);
  void (*close)(void* user_data);
} NodDiscStream;

/* The disc header (disc bytes 0x000-0x3FF) as stored: multi-byte fields are
 * big-endian byte arrays. */
typedef struct NodDiscHeader {
  char game_id[6];
  uint8_t disc_num;
  uint8_t disc_version;
  uint8_t audio_streaming;
  uint8_t audio_stream_buf_size;
  uint8_t reserved_0a[14];
  uint8_t later_console_magic[4]; /* zero on the console's discs */
  uint8_t magic[4]; /* C2 33 9F 3D */
  char game_title[0x3E0]; /* NUL-terminated unless it fills the field */
} NodDiscHeader;

typedef struct NodBlob {
  const uint8_t* data; /* null when absent */
  size_t size;
} NodBlob;

/* The partition's system files as stored on the disc. The console's discs have no
 * ticket, TMD, certificate chain or H3 table: those blobs are empty. */
typedef struct NodPartitionMeta {
  NodBlob raw_boot; /* disc header, 0x440 bytes */
  NodBlob raw_bi2; /* 0x2000 bytes */
  NodBlob raw_apploader;
  NodBlob raw_dol; /* the main executable */
  NodBlob raw_fst; /* the file system table */
  NodBlob raw_ticket;
  NodBlob raw_tmd;
  NodBlob raw_cert_chain;
  NodBlob raw_h3_table;
} NodPartitionMeta;

typedef struct NodHandle NodHandle;

/* Called for each file-table entry after the root, starting at index 1. name is the
 * entry's name as stored on the disc (Shift-JIS on Japanese discs), NUL-terminated.
 * size is a file's length, or for a directory the index one past its last descendant.
 * The return value is the next index to report; one at or past the entry count, or
 * one not above index, ends the iteration. */
typedef uint32_t (*NodFstCallback)(uint32_t index, NodNodeKind kind, const char* name, uint32_t size, void* user);

/* Opens an image from a stream. nod owns the stream from this call on, also when the
 * call fails: it is closed through stream->close. options may be null. */
NodResult nod_disc_open_stream(const NodDiscStream* stream, const NodDiscOptions* options, NodHandle** out_disc);
/* Opens an image file by path. options may be null. */
NodResult nod_disc_open(const char* path, const NodDiscOptions* options, NodHandle** out_disc);

/* Opens a partition of a disc; the console's discs have only the data partition
 * (kind NOD_PARTITION_KIND_DATA). options may be null. */
NodResult nod_disc_open_partition_kind(NodHandle* disc, uint32_t kind, const NodDiscOptions* options,
                                       NodHandle** out_partition);

/* Copies the disc header. Accepts a disc or partition handle. */
NodResult nod_disc_header(NodHandle* disc, NodDiscHeader* out);

/* The partition's system files; the blobs stay valid while the partition is open. */
NodResult nod_partition_meta(NodHandle* partition, NodPartitionMeta* out);

NodResult nod_partition_iterate_fst(NodHandle* partition, NodFstCallback callback, void* user);

/* Opens the file at a file-table index as an independent handle positioned at the
 * file's start. */
NodResult nod_partition_open_file(NodHandle* partition, uint32_t index, NodHandle** out_file);

/* Reads from the handle's position: a file's bytes, or for a disc or partition handle
 * the disc's bytes. Returns the count read, 0 at the end, negative on error. */
int64_t nod_read(NodHandle* handle, void* buf, size_t len);

/* whence: 0 from the start, 1 from the position, 2 from the end. Returns the new
 * position, or negative on error (the position is then unchanged). */
int64_t nod_seek(NodHandle* handle, int64_t offset, int32_t whence);

/* Releases any handle; null is ignored. */
void nod_free(NodHandle* handle);

/* The calling thread's last error message, or null. */
const char* nod_error_message(void);

#ifdef __cplusplus
}
#endif

#endif /* NOD_H */
