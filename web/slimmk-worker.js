// The conversion's worker. The page does not load this as a worker of its own (a page opened
// from file:// may not start one from a file): it writes this function, with the module's
// factory from slimmk-module.js, into a worker of its own making (see startWorker in
// slimmk.js). Runs inside that worker only.
'use strict';

// eslint-disable-next-line no-unused-vars
function slimmkWorker(createModule) {
  // How far the reading goes between reports to the page; the buffer it reads through.
  var READ_STEP = 16 << 20;
  var BOUNCE = 8 << 20;

  function post(message) {
    self.postMessage(message);
  }

  // The request's task over its files, in their order: 'list' tells their folders, anything
  // else converts them into one page, with the choice among their folders where one is made.
  function run(request) {
    var files = request.files || [request.file];
    var total = 0;
    files.forEach(function (file) {
      total += file.size;
    });
    var blocks = [];
    var written = 0;
    var summary = null;
    var folders = [];
    var module;

    // The page comes in blocks of a few megabytes, each copied out of the heap as it comes.
    // The module hands addresses over unsigned (web/main.cpp).
    function takePiece(pointer, size) {
      blocks.push(module.HEAPU8.slice(pointer, pointer + size));
      written += size;
      post({ type: 'progress', phase: 'write', done: written, total: total });
    }

    module = createModule({
      onStep: function (step) {
        post({ type: 'progress', phase: 'step', step: step });
      },
      onPiece: takePiece,
      onSummary: function (s) {
        summary = s;
      },
      onFolder: function (folder) {
        folders.push(folder);
      },
      print: function () {},
      printErr: function () {}
    });

    // The PATH into the module's heap as UTF-8, for the time of the call.
    function choose(exclude, path) {
      var bytes = new TextEncoder().encode(path);
      var pointer = module._malloc(Math.max(1, bytes.length)) >>> 0;
      module.HEAPU8.set(bytes, pointer);
      module._slimmk_choose_folder(exclude ? 1 : 0, pointer, bytes.length);
      module._free(pointer);
    }

    return module.ready.then(function (ready) {
      module = ready;
      var done = 0;
      // Each file into a buffer of its own, one after another.
      function readNext(index) {
        if (index === files.length) return Promise.resolve(null);
        var file = files[index];
        // A function of the module returns an address as a signed number: taken unsigned.
        var pointer = module._slimmk_export_buffer(file.size) >>> 0;
        if (!pointer && file.size > 0) return Promise.resolve({ outcome: 4 });
        return readInto(file, pointer, done, total).then(
          function () {
            done += file.size;
            return readNext(index + 1);
          },
          function (error) {
            if (error && error.unreadable) error.index = index;
            throw error;
          }
        );
      }
      return readNext(0).then(function (failed) {
        if (failed) return failed;
        if (request.task === 'list') {
          var listed = module._slimmk_list_folders(request.japanese ? 1 : 0);
          return { outcome: listed, summary: summary, folders: listed === 0 ? folders : null };
        }
        var choice = request.choice;
        if (choice) {
          module._slimmk_choose(choice.noDuplicates ? 1 : 0);
          (choice.folders || []).forEach(function (path) {
            choose(false, path);
          });
          (choice.excludes || []).forEach(function (path) {
            choose(true, path);
          });
        }
        var outcome = module._slimmk_convert(request.newWindow ? 1 : 0, request.japanese ? 1 : 0);
        if (outcome !== 0) return { outcome: outcome, summary: summary };
        return {
          outcome: 0,
          summary: summary,
          page: new Blob(blocks, { type: 'application/octet-stream' })
        };
      });
    });

    // The file's bytes into the module's heap at `pointer`, told to the page as they come (after
    // `before` of the `total` bytes of all the files). A
    // stream read into a buffer of our own is the fastest way a browser gives (about twice as
    // fast as reading slices); the heap itself cannot be handed to the stream. The buffer in
    // the heap holds the size the file had when it was chosen: a file that changed or went
    // away since then, or that yields more or fewer bytes than that, fails here, and is told
    // as such.
    function readInto(file, pointer, before, total) {
      var offset = 0;
      var told = 0;
      function tell() {
        if (offset - told >= READ_STEP || offset === file.size) {
          told = offset;
          post({ type: 'progress', phase: 'read', done: before + offset, total: total });
        }
      }
      function store(bytes) {
        if (bytes.length > file.size - offset) throw unreadable();
        // The heap as it is now: making room for the export may have grown the memory.
        module.HEAPU8.set(bytes, pointer + offset);
        offset += bytes.length;
        tell();
      }
      if (typeof ReadableStreamBYOBReader === 'undefined') {
        var reader = new FileReaderSync();
        while (offset < file.size) {
          var slice;
          try {
            slice = reader.readAsArrayBuffer(file.slice(offset, offset + READ_STEP));
          } catch (error) {
            throw unreadable();
          }
          // A file cut short since it was chosen gives nothing more.
          if (slice.byteLength === 0) throw unreadable();
          store(new Uint8Array(slice));
        }
        return Promise.resolve();
      }
      var stream = file.stream().getReader({ mode: 'byob' });
      var buffer = new ArrayBuffer(BOUNCE);
      function next() {
        return stream.read(new Uint8Array(buffer)).then(
          function (chunk) {
            if (chunk.done) {
              if (offset !== file.size) throw unreadable();
              return undefined;
            }
            store(chunk.value);
            buffer = chunk.value.buffer;
            return next();
          },
          function () {
            throw unreadable();
          }
        );
      }
      return next();
    }
  }

  // The file can no longer be read as it was chosen.
  function unreadable() {
    var error = new Error('the file can no longer be read');
    error.unreadable = true;
    return error;
  }

  self.onmessage = function (event) {
    var request = event.data;
    var finished;
    try {
      finished = run(request);
    } catch (error) {
      finished = Promise.reject(error);
    }
    finished.then(
      function (result) {
        result.type = 'done';
        post(result);
      },
      function (error) {
        if (error && error.unreadable) {
          post({ type: 'done', outcome: 'unreadable', exportIndex: error.index });
          return;
        }
        // The module aborts when memory can grow no further outside the allocator (its stack,
        // a table); a RangeError is the script's own memory running out.
        var text = String(error && error.message ? error.message : error);
        var memory = error instanceof RangeError || /memory|allocat|OOM/i.test(text);
        post({ type: 'done', outcome: memory ? 4 : 5, detail: text });
      }
    );
  };
}
