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

  function convert(file, newWindow, japanese) {
    var blocks = [];
    var written = 0;
    var summary = null;
    var module;

    // The page comes in blocks of a few megabytes, each copied out of the heap as it comes.
    // The module hands addresses over unsigned (web/main.cpp).
    function takePiece(pointer, size) {
      blocks.push(module.HEAPU8.slice(pointer, pointer + size));
      written += size;
      post({ type: 'progress', phase: 'write', done: written, total: file.size });
    }

    module = createModule({
      onStep: function (step) {
        post({ type: 'progress', phase: 'step', step: step });
      },
      onPiece: takePiece,
      onSummary: function (s) {
        summary = s;
      },
      print: function () {},
      printErr: function () {}
    });

    return module.ready.then(function (ready) {
      module = ready;
      // A function of the module returns an address as a signed number: taken unsigned.
      var pointer = module._slimmk_export_buffer(file.size) >>> 0;
      if (!pointer && file.size > 0) return { outcome: 4 };
      return readInto(file, pointer).then(function () {
        var outcome = module._slimmk_convert(newWindow ? 1 : 0, japanese ? 1 : 0);
        if (outcome !== 0) return { outcome: outcome, summary: summary };
        return {
          outcome: 0,
          summary: summary,
          page: new Blob(blocks, { type: 'application/octet-stream' })
        };
      });
    });

    // The file's bytes into the module's heap at `pointer`, told to the page as they come. A
    // stream read into a buffer of our own is the fastest way a browser gives (about twice as
    // fast as reading slices); the heap itself cannot be handed to the stream. The buffer in
    // the heap holds the size the file had when it was chosen: a file that changed or went
    // away since then, or that yields more or fewer bytes than that, fails here, and is told
    // as such.
    function readInto(file, pointer) {
      var offset = 0;
      var told = 0;
      function tell() {
        if (offset - told >= READ_STEP || offset === file.size) {
          told = offset;
          post({ type: 'progress', phase: 'read', done: offset, total: file.size });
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
      finished = convert(request.file, request.newWindow, request.japanese);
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
          post({ type: 'done', outcome: 'unreadable' });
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
