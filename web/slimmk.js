// The page: choose or drop an export, answer the new-window question with the checkbox,
// convert in a worker, then see the summary and the preview and download the page. Nothing is
// sent anywhere; the page's policy forbids every connection.
// The texts are English here and looked up in the message catalogs (slimmk-texts.js, made from
// po/*.po as the other programs' texts are): _ looks one up, N_ marks one looked up where it is
// shown, ngettext chooses the form for a count.
/* global createSlimmkModule, slimmkWorker, slimmkCatalogs */
'use strict';

(function () {
  // The texts of the page's fixed elements, by the names their data-text attributes give.
  var FIXED = {
    intro: N_(
      "Turns a browser's favorites export into a small plain page. The file stays on this " +
        'computer: nothing is uploaded.'
    ),
    fileLabel: N_("Favorites export (HTML), or a browser's bookmark file"),
    dropHint: N_('Choose one file or several (one page of them all), or drop them here.'),
    choice: N_('Folders on the page'),
    choiceHint: N_('Unchecked folders are left out, with everything in them.'),
    noDuplicates: N_('Leave out duplicates'),
    noDuplicatesHint: N_(
      'A link whose address came before is left out, and folders of the same name in one place ' +
        'are joined.'
    ),
    showAll: N_('Show all folders'),
    newWindow: N_('Open the links in a new window when clicked'),
    convert: N_('Convert'),
    converting: N_('Converting...'),
    result: N_('Result'),
    folders: N_('Folders'),
    links: N_('Links'),
    duplicatesLeftOut: N_('Duplicates left out'),
    foldersJoined: N_('Folders joined'),
    encoding: N_('Encoding'),
    layout: N_('Conversion'),
    preview: N_('Preview of the converted page')
  };
  // Larger pages are offered for download only: a browser takes long to lay out hundreds of
  // megabytes of lists, and the page would be slow to use meanwhile.
  var PREVIEW_LIMIT = 32 << 20;
  // The outcomes of the module's slimmk_convert (web/page_conversion.h), and the worker's own
  // for a file it can no longer read, worded where the module gives no message of its own.
  var OUTCOME_TEXT = {
    1: N_('This is not a valid exported favorites file.'),
    2: N_('The file is empty'),
    3: N_('The file has too few lines for an exported favorites file'),
    4: N_('There is not enough memory to convert this file in this browser.'),
    unreadable: N_(
      'The file could no longer be read: it was changed, moved or deleted after it was chosen. ' +
        'Choose it again.'
    )
  };
  // The core's words for what this page cannot read, put as the page would: what the file is,
  // and what to choose instead.
  var PAGE_MESSAGES = {
    // (The core's sentence, as its message map words it.)
    ["This is Firefox's bookmark database (places.sqlite), which this build cannot read. In " +
    'Firefox, open the Library (Ctrl+Shift+O), choose Import and Backup, then Export Bookmarks ' +
    'to HTML or Backup, and open the file it saves']: N_(
      "This is Firefox's bookmark database (places.sqlite), which this page cannot read. In " +
        'Firefox, open Bookmarks, Manage Bookmarks, then Import and Backup: "Export Bookmarks to ' +
        'HTML" makes an export and "Backup" a JSON backup; choose that file here. The terminal ' +
        'program reads the database itself.'
    ),
    "This build cannot read Firefox's compressed backups (.jsonlz4)": N_(
      "This is one of Firefox's compressed bookmark backups (.jsonlz4), which this page cannot " +
        'read: it has no LZ4 decompression. In Firefox, open Bookmarks, Manage Bookmarks, then ' +
        'Import and Backup: "Backup" makes a JSON backup and "Export Bookmarks to HTML" an ' +
        'export; choose that file here.'
    )
  };
  // Links clicked in the preview open in a window of their own, never in the preview's place.
  var PREVIEW_LINKS = '\r\n<base target="_blank">\r\n';

  var language = chooseLanguage();
  var catalog = language === 'en' ? null : slimmkCatalogs[language];
  var englishPlural = new Intl.PluralRules('en');
  var $ = function (id) {
    return document.getElementById(id);
  };
  var chosenFiles = [];
  // The conversion under way: its worker and the files it converts.
  var running = null;
  // The reading of the chosen files' folders under way: its worker.
  var listing = null;
  // The chosen files' folders as a tree (null until read), the folders unchecked (by PATH) and
  // the one folder chosen as the page's only one (its PATH, or null).
  var tree = null;
  var unchecked = Object.create(null);
  var onlyFolder = null;
  var pageUrl = null;
  var previewUrl = null;

  // The first of the browser's languages that the page has; English where it has none.
  function chooseLanguage() {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    var known = Object.keys(slimmkCatalogs);
    for (var i = 0; i < wanted.length; i++) {
      var tag = String(wanted[i] || '')
        .toLowerCase()
        .replace(/-/g, '_');
      if (tag === 'en' || tag.indexOf('en_') === 0) return 'en';
      for (var j = 0; j < known.length; j++) {
        var name = known[j].toLowerCase();
        if (tag === name || tag.indexOf(name + '_') === 0) return known[j];
      }
    }
    return 'en';
  }

  function N_(text) {
    return text;
  }

  function _(text) {
    var translated = catalog && catalog.messages[text];
    return typeof translated === 'string' && translated ? translated : text;
  }

  function ngettext(one, other, n) {
    var forms = catalog && catalog.messages[one];
    if (Array.isArray(forms)) {
      var form = forms[catalog.plural(n)];
      if (form) return form;
    }
    return englishPlural.select(n) === 'one' ? one : other;
  }

  // The text with each {name} replaced by its value, and %s by values['%s'].
  function fill(text, values) {
    return text.replace(/\{(\w+)\}|%s/g, function (all, name) {
      var key = name || all;
      return values && key in values ? String(values[key]) : all;
    });
  }

  function applyTexts() {
    document.documentElement.lang = language;
    var nodes = document.querySelectorAll('[data-text]');
    for (var i = 0; i < nodes.length; i++) nodes[i].textContent = _(FIXED[nodes[i].getAttribute('data-text')]);
    $('preview').title = _(FIXED.preview);
  }

  function formatNumber(n) {
    return Number(n).toLocaleString(language);
  }

  // The proposed name: the export's name without its extension and the spaces around it, with
  // "-slim.htm" after it.
  function proposedName(fileName) {
    var base = fileName.replace(/\.[^.]*$/, '').trim() || 'favorites';
    return base + '-slim.htm';
  }

  // Stops the conversion under way, if any, and says why.
  function stopRunning(why) {
    if (!running) return;
    running.worker.terminate();
    var name = running.file.name;
    running = null;
    $('progress-box').hidden = true;
    $('status').textContent = fill(why, { name: name });
  }

  function totalSize(files) {
    return files.reduce(function (sum, file) {
      return sum + file.size;
    }, 0);
  }

  // Several files make one page, in the order they were chosen.
  function choose(files) {
    var wasRunning = !!running;
    stopRunning(_('The conversion of {name} was stopped: another file was chosen.'));
    if (!wasRunning) clearResult();
    chosenFiles = files ? Array.prototype.slice.call(files) : [];
    var size = totalSize(chosenFiles);
    $('chosen').textContent = chosenFiles.length
      ? fill(_('Chosen: {name} ({size})'), {
          name: chosenFiles
            .map(function (file) {
              return file.name;
            })
            .join(', '),
          size: fill(ngettext('{n} byte', '{n} bytes', size), { n: formatNumber(size) })
        })
      : '';
    $('convert').disabled = !chosenFiles.length;
    listFolders();
  }

  function stopListing() {
    if (!listing) return;
    listing.terminate();
    listing = null;
    readingFolders(false);
  }

  // While the folders are read the tree is busy, for a screen reader and a script alike.
  function readingFolders(reading) {
    $('choice-status').textContent = reading ? _('Reading the folders...') : '';
    if (reading) $('choice').setAttribute('aria-busy', 'true');
    else $('choice').removeAttribute('aria-busy');
  }

  // Reads the chosen files' folders in a worker of their own, for the tree. Converting does not
  // wait for it: until the tree is there, the page holds every folder.
  function listFolders() {
    stopListing();
    tree = null;
    unchecked = Object.create(null);
    onlyFolder = null;
    $('folder-tree').textContent = '';
    $('choice').hidden = !chosenFiles.length;
    if (!chosenFiles.length) return;
    var files = chosenFiles;
    var worker = startWorker();
    listing = worker;
    readingFolders(true);
    function end() {
      worker.terminate();
      var current = listing === worker;
      if (current) {
        listing = null;
        readingFolders(false);
      }
      return current;
    }
    worker.onmessage = function (event) {
      var message = event.data;
      if (message.type !== 'done' || !end()) return;
      if (message.outcome === 0) {
        tree = folderTree(message.folders);
        showTree();
      } else {
        $('choice').hidden = true;
        // The file cannot be converted either: said now, Convert left to try it again.
        if (!running) $('error').textContent = errorText(message, files);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      end();
    };
    worker.postMessage({ task: 'list', files: files, japanese: language === 'ja' });
  }

  // A PATH's folder names: "/" between them, "\/" and "\\" within one.
  function folderNames(path) {
    var names = [''];
    for (var i = 0; i < path.length; i++) {
      var c = path[i];
      if (c === '\\' && i + 1 < path.length) names[names.length - 1] += path[++i];
      else if (c === '/') names.push('');
      else names[names.length - 1] += c;
    }
    return names;
  }

  // The folder list as a tree. Folders of one PATH (in several files, or side by side) are one
  // choice, as the terminal program's --folder and --exclude take them: one node, their links
  // added up. The list is in order, each folder after the one that holds it (its depth less one).
  function folderTree(entries) {
    var byPath = Object.create(null);
    var roots = [];
    var holders = [];
    entries.forEach(function (entry) {
      var names = folderNames(entry.path);
      // A PATH cannot name a folder without a name, nor one under it (its PATH lacks that
      // name): such a folder goes with the folder above it, and is not in byPath.
      var nameless =
        names.length !== entry.depth + 1 ||
        names.some(function (name) {
          return name === '';
        });
      var node = nameless ? null : byPath[entry.path];
      if (node) {
        node.links += entry.links;
      } else {
        var parent = entry.depth > 0 ? holders[entry.depth - 1] || null : null;
        node = { path: entry.path, name: names[names.length - 1], links: entry.links, children: [], parent: parent };
        node.nameless = nameless;
        if (!nameless) byPath[entry.path] = node;
        (parent ? parent.children : roots).push(node);
      }
      holders[entry.depth] = node;
      holders.length = entry.depth + 1;
    });
    return { roots: roots, byPath: byPath };
  }

  function isUnderUnchecked(node) {
    for (var up = node.parent; up; up = up.parent) if (unchecked[up.path]) return true;
    return false;
  }

  function isWithin(node, top) {
    for (var up = node; up; up = up.parent) if (up === top) return true;
    return false;
  }

  var folderIds = 0;

  function folderItem(node) {
    var item = document.createElement('li');
    var row = document.createElement('div');
    row.className = 'folder';
    var id = 'folder-' + ++folderIds;
    var box = document.createElement('input');
    box.type = 'checkbox';
    box.id = id;
    box.checked = node.nameless || !unchecked[node.path];
    box.folder = node;
    if (!node.nameless) box.setAttribute('data-path', node.path);
    // The folder chosen as the only one is the page: it cannot be left out of itself.
    box.disabled = isUnderUnchecked(node) || node.path === onlyFolder || node.nameless;
    box.addEventListener('change', function () {
      if (box.checked) delete unchecked[node.path];
      else unchecked[node.path] = true;
      updateDisabled();
      optionChanged();
    });
    var label = document.createElement('label');
    label.htmlFor = id;
    label.id = id + '-label';
    var name = document.createElement('span');
    name.className = 'folder-name';
    // The folder's name is the export's, in no language of the page's.
    name.setAttribute('translate', 'no');
    name.textContent = node.name;
    var count = document.createElement('span');
    count.className = 'folder-count';
    count.textContent = fill(ngettext('{n} link', '{n} links', node.links), { n: formatNumber(node.links) });
    label.appendChild(name);
    label.appendChild(document.createTextNode(' '));
    label.appendChild(count);
    row.appendChild(box);
    row.appendChild(label);
    if (node.path !== onlyFolder && !node.nameless) {
      var only = document.createElement('button');
      only.type = 'button';
      only.className = 'only';
      only.textContent = _('Only this folder');
      // Which folder: the button's description is the folder's label.
      only.setAttribute('aria-describedby', label.id);
      only.disabled = isUnderUnchecked(node);
      only.addEventListener('click', function () {
        onlyFolder = node.path;
        showTree();
        optionChanged();
        $('show-all').focus();
      });
      row.appendChild(only);
    }
    item.appendChild(row);
    if (node.children.length) item.appendChild(folderList(node.children));
    return item;
  }

  function folderList(nodes) {
    var list = document.createElement('ul');
    nodes.forEach(function (node) {
      list.appendChild(folderItem(node));
    });
    return list;
  }

  // The tree as it stands: every folder, or the only one chosen with what it holds.
  function showTree() {
    var host = $('folder-tree');
    host.textContent = '';
    var only = onlyFolder && tree.byPath[onlyFolder];
    $('only-box').hidden = !only;
    if (only) {
      $('only-text').textContent = fill(_('Only the folder {name} is on the page.'), { name: only.name });
    }
    if (!tree.roots.length) {
      $('choice-status').textContent = _('There are no folders to choose from.');
    } else {
      host.appendChild(folderList(only ? [only] : tree.roots));
    }
  }

  // A folder under an unchecked one is left out with it, whatever its own box says: it can be
  // neither checked nor made the only one.
  function updateDisabled() {
    var boxes = $('folder-tree').querySelectorAll('input[type="checkbox"]');
    for (var i = 0; i < boxes.length; i++) {
      var node = boxes[i].folder;
      var under = isUnderUnchecked(node);
      boxes[i].disabled = under || node.path === onlyFolder || node.nameless;
      var only = boxes[i].parentElement.querySelector('button.only');
      if (only) only.disabled = under;
    }
  }

  // The choice as the terminal program takes it: the only folder as --folder, each unchecked
  // top-most folder (within the only one) as --exclude, and --no-duplicates; null where nothing
  // is chosen, so that the page is made as the terminal program makes it without options.
  function currentChoice() {
    var folders = [];
    var excludes = [];
    var top = tree && onlyFolder ? tree.byPath[onlyFolder] : null;
    if (top) folders.push(top.path);
    if (tree) {
      Object.keys(tree.byPath).forEach(function (path) {
        var node = tree.byPath[path];
        if (unchecked[path] && !isUnderUnchecked(node) && (!top || (node !== top && isWithin(node, top)))) {
          excludes.push(path);
        }
      });
    }
    var noDuplicates = $('no-duplicates').checked;
    if (!folders.length && !excludes.length && !noDuplicates) return null;
    return { folders: folders, excludes: excludes, noDuplicates: noDuplicates };
  }

  // A page made with the other answer is no longer the one asked for.
  function optionChanged() {
    var shown = !$('download-box').hidden || !!running;
    var wasRunning = !!running;
    stopRunning(_('The option was changed: convert again to make the page with it.'));
    if (!shown) return;
    if (!wasRunning) {
      clearResult();
      $('status').textContent = _('The option was changed: convert again to make the page with it.');
    }
    $('convert').disabled = !chosenFiles.length;
  }

  // A frame of its own for each page shown: navigating one frame from page to page would add
  // entries to the browser's history, and Back would then go through them.
  function newPreview(url) {
    var old = $('preview');
    var frame = document.createElement('iframe');
    frame.id = 'preview';
    frame.className = old.className;
    frame.title = old.title;
    // No script, no access to this page; a link followed opens a window of its own.
    frame.setAttribute('sandbox', 'allow-popups allow-popups-to-escape-sandbox');
    if (url) frame.src = url;
    else frame.hidden = true;
    old.parentNode.replaceChild(frame, old);
  }

  function clearResult() {
    $('status').textContent = '';
    $('error').textContent = '';
    $('summary').hidden = true;
    $('download-box').hidden = true;
    if (!$('preview').hidden || $('preview').hasAttribute('src')) newPreview(null);
    $('no-preview').textContent = '';
    if (pageUrl) URL.revokeObjectURL(pageUrl);
    if (previewUrl) URL.revokeObjectURL(previewUrl);
    pageUrl = null;
    previewUrl = null;
  }

  // Where the focus was on a control the conversion hides or disables, it goes to `target`.
  function keepFocus(target) {
    var active = document.activeElement;
    if (!active || active === document.body || active === $('convert') || active === $('progress-box')) {
      target.focus();
    }
  }

  function showError(text) {
    $('progress-box').hidden = true;
    $('error').textContent = text;
    $('convert').disabled = !chosenFiles.length;
    // The way on is to choose a file (again).
    keepFocus($('file'));
  }

  // The error's words, after the name of the file it is about where several were chosen.
  function errorText(message, files) {
    var text = errorWords(message);
    var summary = message.summary;
    var index = summary && summary.exportIndex >= 0 ? summary.exportIndex : message.exportIndex;
    if (files && files.length > 1 && index >= 0 && files[index]) {
      return fill(_('{name}: {error}'), { name: files[index].name, error: text });
    }
    return text;
  }

  function errorWords(message) {
    var summary = message.summary;
    if (summary && summary.messageId) {
      var own = PAGE_MESSAGES[summary.messageId];
      return own ? _(own) : fill(_(summary.messageId), { '%s': summary.messageArgument || '' });
    }
    if (OUTCOME_TEXT[message.outcome]) return _(OUTCOME_TEXT[message.outcome]);
    var detail = (summary && summary.message) || message.detail || '';
    return fill(_('The conversion failed: {detail}'), { detail: detail });
  }

  // Reading is the first two fifths of the bar, the conversion's steps the next, writing the
  // page the rest.
  function showProgress(message) {
    var value = 0;
    if (message.phase === 'read') value = 40 * (message.done / Math.max(1, message.total));
    else if (message.phase === 'step') value = [50, 70, 75][message.step];
    else if (message.phase === 'write') value = 75 + 25 * Math.min(1, message.done / Math.max(1, message.total));
    var bar = $('progress');
    if (value > bar.value) bar.value = value;
  }

  function showResult(result, fileName) {
    $('progress-box').hidden = true;
    $('convert').disabled = !chosenFiles.length;
    var summary = result.summary;
    var charset = summary.charset || 'Shift_JIS';
    var name = proposedName(fileName);
    $('folders').textContent = formatNumber(summary.folders);
    $('links').textContent = formatNumber(summary.links);
    $('duplicates-left-out').textContent = formatNumber(summary.duplicatesLeftOut);
    $('folders-joined').textContent = formatNumber(summary.foldersJoined);
    $('encoding').textContent = charset;
    $('layout').textContent = summary.classic
      ? _('classic (the layout of Internet Explorer 5)')
      : _('other layout (rewritten as a tidy page)');
    $('summary').hidden = false;

    // The page's bytes as they are; the type only tells the preview how to read them.
    var type = 'text/html; charset=' + charset;
    var page = new Blob([result.page], { type: type });
    pageUrl = URL.createObjectURL(page);
    var link = $('download');
    link.href = pageUrl;
    link.download = name;
    link.textContent = fill(_('Download {name}'), { name: name });
    $('download-box').hidden = false;
    if (page.size <= PREVIEW_LIMIT) {
      previewUrl = URL.createObjectURL(new Blob([result.page, PREVIEW_LINKS], { type: type }));
      newPreview(previewUrl);
    } else {
      $('no-preview').textContent = _('The page is too large to preview here; download it to see it.');
    }
    var converted = fill(_('Converted: {folders} and {links}. The page is ready to download as {name}.'), {
      folders: fill(ngettext('{n} folder', '{n} folders', summary.folders), { n: formatNumber(summary.folders) }),
      links: fill(ngettext('{n} link', '{n} links', summary.links), { n: formatNumber(summary.links) }),
      name: name
    });
    var status = $('status');
    status.textContent = '';
    status.appendChild(document.createElement('span')).textContent = converted;
    // What the choice left out, in a sentence of its own.
    if (summary.duplicatesLeftOut || summary.foldersJoined) {
      status.appendChild(document.createTextNode(' '));
      status.appendChild(document.createElement('span')).textContent = fill(_('Left out: {duplicates}; {joined}.'), {
          duplicates: fill(ngettext('{n} duplicate link', '{n} duplicate links', summary.duplicatesLeftOut), {
            n: formatNumber(summary.duplicatesLeftOut)
          }),
          joined: fill(ngettext('{n} folder joined', '{n} folders joined', summary.foldersJoined), {
            n: formatNumber(summary.foldersJoined)
          })
        });
    }
    link.focus();
  }

  // The worker is made from the module's factory and the worker's function as the page holds
  // them: a page from file:// may not start a worker from a file, but may from its own blob.
  function startWorker() {
    var source =
      'var _scriptDir;\n(' + slimmkWorker.toString() + ')(' + createSlimmkModule.toString() + ');\n';
    var url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    var started = new Worker(url);
    URL.revokeObjectURL(url);
    return started;
  }

  // One conversion at a time: Convert stays disabled until it ends, and choosing another file
  // or answering otherwise stops it.
  function convert() {
    if (!chosenFiles.length || running) return;
    // Converting does not wait for the folders: without the tree the page holds them all.
    stopListing();
    clearResult();
    var files = chosenFiles;
    var choice = currentChoice();
    var worker = startWorker();
    var conversion = { worker: worker, file: files[0] };
    running = conversion;
    $('progress').value = 0;
    $('progress-box').hidden = false;
    keepFocus($('progress-box'));
    $('convert').disabled = true;
    $('status').textContent = _(FIXED.converting);
    function end() {
      worker.terminate();
      var current = running === conversion;
      if (current) running = null;
      return current;
    }
    worker.onmessage = function (event) {
      var message = event.data;
      if (running !== conversion) return;
      if (message.type === 'progress') {
        showProgress(message);
        return;
      }
      end();
      $('status').textContent = '';
      if (message.outcome === 0) showResult(message, files[0].name);
      else showError(errorText(message, files));
    };
    worker.onerror = function (event) {
      event.preventDefault();
      if (!end()) return;
      $('status').textContent = '';
      showError(fill(_('The conversion failed: {detail}'), { detail: event.message || '' }));
    };
    worker.postMessage({
      task: 'convert',
      files: files,
      choice: choice,
      newWindow: $('new-window').checked,
      japanese: language === 'ja'
    });
  }

  function setUpDropping() {
    var zone = $('drop');
    function over(event) {
      event.preventDefault();
      zone.classList.add('over');
    }
    // A file dropped anywhere on the page is taken, never opened by the browser in its place.
    document.addEventListener('dragover', over);
    document.addEventListener('dragleave', function () {
      zone.classList.remove('over');
    });
    document.addEventListener('drop', function (event) {
      event.preventDefault();
      zone.classList.remove('over');
      var files = event.dataTransfer && event.dataTransfer.files;
      if (files && files.length) {
        choose(files);
        $('convert').focus();
      }
    });
  }

  // Coming back to the page, the browser may give the file input the file chosen before.
  function takeRestoredFile() {
    var files = $('file').files;
    var file = files && files.length ? files[0] : null;
    if (file && file !== chosenFiles[0] && !running) choose(files);
  }

  applyTexts();
  setUpDropping();
  $('file').addEventListener('change', function () {
    choose(this.files);
  });
  $('new-window').addEventListener('change', optionChanged);
  $('no-duplicates').addEventListener('change', optionChanged);
  $('show-all').addEventListener('click', function () {
    var was = onlyFolder;
    onlyFolder = null;
    showTree();
    optionChanged();
    // Back to the folder that was the only one.
    var box = was && $('folder-tree').querySelector('input[data-path="' + CSS.escape(was) + '"]');
    if (box) box.focus();
  });
  $('form').addEventListener('submit', function (event) {
    event.preventDefault();
    convert();
  });
  takeRestoredFile();
  window.addEventListener('pageshow', takeRestoredFile);
})();
