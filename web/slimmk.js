// The page: choose or drop an export, answer the new-window question with the checkbox,
// convert in a worker, then see the summary and the preview and download the page. Nothing is
// sent anywhere; the page's policy forbids every connection.
/* global createSlimmkModule, slimmkWorker */
'use strict';

(function () {
  var TEXTS = {
    en: {
      intro:
        "Turns a browser's favorites export into a small plain page. The file stays on this " +
        'computer: nothing is uploaded.',
      fileLabel: 'Favorites export (HTML)',
      dropHint: 'Choose the file, or drop it here.',
      chosen: 'Chosen: {name} ({size})',
      newWindow: 'Open the links in a new window when clicked',
      convert: 'Convert',
      converting: 'Converting…',
      result: 'Result',
      folders: 'Folders',
      links: 'Links',
      encoding: 'Encoding',
      layout: 'Conversion',
      classic: 'classic (the layout of Internet Explorer 5)',
      tidy: 'other layout (rewritten as a tidy page)',
      download: 'Download {name}',
      preview: 'Preview of the converted page',
      noPreview: 'The page is too large to preview here; download it to see it.',
      done: 'Converted: {folders} folders and {links} links. The page is ready to download as {name}.',
      notExport: 'This is not an exported favorites file.',
      empty: 'The file is empty.',
      tooFew: 'The file has too few lines for an exported favorites file.',
      memory: 'There is not enough memory to convert this file in this browser.',
      failed: 'The conversion failed: {detail}',
      bytes: '{n} bytes'
    },
    ja: {
      intro:
        'ブラウザーからエクスポートしたお気に入りを、小さくシンプルなページにします。' +
        'ファイルはこのコンピューターから出ません（アップロードはしません）。',
      fileLabel: 'エクスポートしたお気に入り (HTML)',
      dropHint: 'ファイルを選ぶか、ここにドロップしてください。',
      chosen: '選択: {name}（{size}）',
      newWindow: 'アドレスをクリックしたときに新しいウィンドウで開くようにする',
      convert: '変換',
      converting: '変換しています…',
      result: '結果',
      folders: 'フォルダー',
      links: 'リンク',
      encoding: '文字コード',
      layout: '変換の方法',
      classic: '従来の形式（Internet Explorer 5 の形式）',
      tidy: 'その他の形式（整えたページに書き直し）',
      download: '{name} をダウンロード',
      preview: '変換したページのプレビュー',
      noPreview: 'ページが大きいため、ここではプレビューしません。ダウンロードしてご覧ください。',
      done: '変換しました: フォルダー {folders} 個、リンク {links} 個。{name} としてダウンロードできます。',
      notExport: '有効なエクスポートされたお気に入りファイルではありません。',
      empty: 'ファイルが空です。',
      tooFew: 'エクスポートされたお気に入りファイルにしては行が足りません。',
      memory: 'メモリが不足しているため、このブラウザーではこのファイルを変換できません。',
      failed: '変換できませんでした: {detail}',
      bytes: '{n} バイト'
    }
  };
  // Larger pages are offered for download only: a browser takes long to lay out hundreds of
  // megabytes of lists, and the page would be slow to use meanwhile.
  var PREVIEW_LIMIT = 32 << 20;
  // The outcomes of the module's slimmk_convert (web/page_conversion.h).
  var OUTCOME_TEXT = { 1: 'notExport', 2: 'empty', 3: 'tooFew', 4: 'memory' };

  var language = chooseLanguage();
  var texts = TEXTS[language];
  var $ = function (id) {
    return document.getElementById(id);
  };
  var chosenFile = null;
  var worker = null;
  var pageUrl = null;

  function chooseLanguage() {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    for (var i = 0; i < wanted.length; i++) {
      var tag = String(wanted[i] || '').toLowerCase();
      if (tag.indexOf('ja') === 0) return 'ja';
      if (tag.indexOf('en') === 0) return 'en';
    }
    return 'en';
  }

  function say(key, values) {
    return texts[key].replace(/\{(\w+)\}/g, function (all, name) {
      return values && name in values ? String(values[name]) : all;
    });
  }

  function applyTexts() {
    document.documentElement.lang = language;
    var nodes = document.querySelectorAll('[data-text]');
    for (var i = 0; i < nodes.length; i++) nodes[i].textContent = say(nodes[i].getAttribute('data-text'));
    $('preview').title = say('preview');
  }

  function formatNumber(n) {
    return Number(n).toLocaleString(language);
  }

  // The proposed name: the export's name with "-slim" before a ".htm" extension.
  function proposedName(fileName) {
    var base = fileName.replace(/\.[^.]*$/, '') || 'favorites';
    return base + '-slim.htm';
  }

  function choose(file) {
    chosenFile = file || null;
    $('chosen').textContent = file ? say('chosen', { name: file.name, size: say('bytes', { n: formatNumber(file.size) }) }) : '';
    $('convert').disabled = !file;
  }

  function clearResult() {
    $('status').textContent = '';
    $('error').textContent = '';
    $('summary').hidden = true;
    $('download-box').hidden = true;
    $('preview').hidden = true;
    $('preview').removeAttribute('src');
    $('no-preview').textContent = '';
    if (pageUrl) URL.revokeObjectURL(pageUrl);
    pageUrl = null;
  }

  function showError(text) {
    $('progress-box').hidden = true;
    $('error').textContent = text;
    $('convert').disabled = !chosenFile;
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
    $('convert').disabled = false;
    var summary = result.summary;
    var charset = summary.charset || 'Shift_JIS';
    var name = proposedName(fileName);
    $('folders').textContent = formatNumber(summary.folders);
    $('links').textContent = formatNumber(summary.links);
    $('encoding').textContent = charset;
    $('layout').textContent = say(summary.classic ? 'classic' : 'tidy');
    $('summary').hidden = false;

    // The page's bytes as they are; the type only tells the preview how to read them.
    var page = new Blob([result.page], { type: 'text/html; charset=' + charset });
    pageUrl = URL.createObjectURL(page);
    var link = $('download');
    link.href = pageUrl;
    link.download = name;
    link.textContent = say('download', { name: name });
    $('download-box').hidden = false;
    if (page.size <= PREVIEW_LIMIT) {
      $('preview').src = pageUrl;
      $('preview').hidden = false;
    } else {
      $('no-preview').textContent = say('noPreview');
    }
    $('status').textContent = say('done', {
      folders: formatNumber(summary.folders),
      links: formatNumber(summary.links),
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

  function convert() {
    if (!chosenFile) return;
    if (worker) worker.terminate();
    clearResult();
    var file = chosenFile;
    $('convert').disabled = true;
    $('progress').value = 0;
    $('progress-box').hidden = false;
    $('status').textContent = say('converting');
    worker = startWorker();
    worker.onmessage = function (event) {
      var message = event.data;
      if (message.type === 'progress') {
        showProgress(message);
        return;
      }
      worker.terminate();
      worker = null;
      $('status').textContent = '';
      if (message.outcome === 0) {
        showResult(message, file.name);
      } else if (OUTCOME_TEXT[message.outcome]) {
        showError(say(OUTCOME_TEXT[message.outcome]));
      } else {
        var detail = (message.summary && message.summary.message) || message.detail || '';
        showError(say('failed', { detail: detail }));
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      if (worker) worker.terminate();
      worker = null;
      showError(say('failed', { detail: event.message || '' }));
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

  applyTexts();
  setUpDropping();
  $('file').addEventListener('change', function () {
    choose(this.files && this.files[0]);
  });
  $('form').addEventListener('submit', function (event) {
    event.preventDefault();
    convert();
  });
})();
