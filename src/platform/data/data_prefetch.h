#pragma once
// Reading and parsing the data files ahead of the first load, on worker threads: a launch starts it
// as soon as it knows the assets folder, goes on opening the progress and drawing the icons, and the
// first scene load then finds most of its files already parsed instead of parsing them one by one
// (parsing is the largest share of a cold load).
//
// It only ever saves time. The load still reads every file itself and takes a document from here
// only when it was parsed from exactly the text it has just read (a file edited in between is parsed
// again); a file that cannot be read or parsed here is left to the load, which says what is wrong
// exactly as it would have without this; a file the load reaches that is not here is parsed by the
// load. Each file is handed over once: a later load (a level change, a reload after an edit) parses
// what it reads itself.
#include <memory>
#include <string>
#include <string_view>

namespace horde {

namespace data {
struct PrefetchState;
struct PrefetchedFile;
}  // namespace data

class DataPrefetch {
 public:
  // Starts reading every .json file under `assetsDir` on `threads` workers (0: as many as suit this
  // machine). With no threads at all (a browser build) nothing is read ahead.
  explicit DataPrefetch(std::string assetsDir, unsigned threads = 0);
  // Waits for the workers (they only ever finish a file they started).
  ~DataPrefetch();
  DataPrefetch(const DataPrefetch&) = delete;
  DataPrefetch& operator=(const DataPrefetch&) = delete;

  const std::string& assetsDir() const;
  // The file `key` (a normalised path inside the assets folder) as read and parsed here, when it was
  // read as `textNow` (what the load has just read): parses it on the calling thread if no worker
  // has started it, waits half a millisecond for a worker that has. Null when the file is not under
  // the folder, was asked for already, could not be read or parsed, has been edited since it was read
  // here, or its worker did not finish in time: the load then parses it itself.
  std::unique_ptr<data::PrefetchedFile> Take(const std::string& key, std::string_view textNow);

  // Waits until the workers have read every file they will (for tests).
  void WaitUntilRead();
  // Files read and parsed ahead by the workers, and of them handed to a load (for tests and the
  // launch timeline).
  int parsed() const;
  int taken() const;

 private:
  std::unique_ptr<data::PrefetchState> state_;
};

}  // namespace horde
