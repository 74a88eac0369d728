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
    fileLabel: N_('Favorites export (HTML)'),
    dropHint: N_('Choose the file, or drop it here.'),
    newWindow: N_('Open the links in a new window when clicked'),
    convert: N_('Convert'),
    converting: N_('Converting...'),
    result: N_('Result'),
    folders: N_('Folders'),
    links: N_('Links'),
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
  // Links clicked in the preview open in a window of their own, never in the preview's place.
  var PREVIEW_LINKS = '\r\n<base target="_blank">\r\n';

  var language = chooseLanguage();
  var catalog = language === 'en' ? null : slimmkCatalogs[language];
  var englishPlural = new Intl.PluralRules('en');
  var $ = function (id) {
    return document.getElementById(id);
  };
  var chosenFile = null;
  // The conversion under way: its worker and the file it converts.
  var running = null;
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

  function choose(file) {
    var wasRunning = !!running;
    stopRunning(_('The conversion of {name} was stopped: another file was chosen.'));
    if (!wasRunning) clearResult();
    chosenFile = file || null;
    $('chosen').textContent = file
      ? fill(_('Chosen: {name} ({size})'), {
          name: file.name,
          size: fill(ngettext('{n} byte', '{n} bytes', file.size), { n: formatNumber(file.size) })
        })
      : '';
    $('convert').disabled = !file;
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
    $('convert').disabled = !chosenFile;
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
    $('convert').disabled = !chosenFile;
    // The way on is to choose a file (again).
    keepFocus($('file'));
  }

  function errorText(message) {
    var summary = message.summary;
    if (summary && summary.messageId) {
      return fill(_(summary.messageId), { '%s': summary.messageArgument || '' });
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
    $('convert').disabled = !chosenFile;
    var summary = result.summary;
    var charset = summary.charset || 'Shift_JIS';
    var name = proposedName(fileName);
    $('folders').textContent = formatNumber(summary.folders);
    $('links').textContent = formatNumber(summary.links);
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
    $('status').textContent = fill(_('Converted: {folders} and {links}. The page is ready to download as {name}.'), {
      folders: fill(ngettext('{n} folder', '{n} folders', summary.folders), { n: formatNumber(summary.folders) }),
      links: fill(ngettext('{n} link', '{n} links', summary.links), { n: formatNumber(summary.links) }),
      name: name
    });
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
    if (!chosenFile || running) return;
    clearResult();
    var file = chosenFile;
    var worker = startWorker();
    var conversion = { worker: worker, file: file };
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
      if (message.outcome === 0) showResult(message, file.name);
      else showError(errorText(message));
    };
    worker.onerror = function (event) {
      event.preventDefault();
      if (!end()) return;
      $('status').textContent = '';
      showError(fill(_('The conversion failed: {detail}'), { detail: event.message || '' }));
    };
    worker.postMessage({ file: file, newWindow: $('new-window').checked, japanese: language === 'ja' });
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
        choose(files[0]);
        $('convert').focus();
      }
    });
  }

  // Coming back to the page, the browser may give the file input the file chosen before.
  function takeRestoredFile() {
    var files = $('file').files;
    var file = files && files.length ? files[0] : null;
    if (file && file !== chosenFile && !running) choose(file);
  }

  applyTexts();
  setUpDropping();
  $('file').addEventListener('change', function () {
    choose(this.files && this.files[0]);
  });
  $('new-window').addEventListener('change', optionChanged);
  $('form').addEventListener('submit', function (event) {
    event.preventDefault();
    convert();
  });
  takeRestoredFile();
  window.addEventListener('pageshow', takeRestoredFile);
})();
