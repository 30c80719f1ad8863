// The search box of every page: the index of the guide's lines and titles that ngdump wrote into search-index.js,
// searched in the browser with MiniSearch (minisearch.js, shipped beside it). Both scripts are loaded on first use, with script elements rather
// than fetch(), so that the site searches from file:// as well as from any web host. "/" goes to the box.
(function () {
  'use strict';
  var form = document.querySelector('form.search');
  if (!form) return;
  var box = form.querySelector('input');
  var list = form.querySelector('.results');
  var status = form.querySelector('.status');
  var engine = null;
  var MostResults = 50;
  form.hidden = false;

  function load(name) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = name;
      script.onload = resolve;
      script.onerror = function () { reject(new Error('cannot load ' + name)); };
      document.head.appendChild(script);
    });
  }

  // How the index takes words, at conversion (ngdump) as here: runs of letters and digits, each character in lower
  // case on its own. Open to the site's tests, which check ngdump's index against MiniSearch's own.
  var options = window.QuorvaSearchOptions = {
    fields: ['title', 'text'],
    storeFields: [],
    tokenize: function (text) { return text.split(/[^\p{L}\p{N}]+/u); },
    processTerm: function (term) { return Array.from(term, function (c) { return c.toLowerCase(); }).join(''); }
  };

  // The index ngdump wrote: documents 0 ... are the lines, the titles follow.
  function ready() {
    if (!engine) {
      engine = load('minisearch.js').then(function () { return load('search-index.js'); }).then(function () {
        var data = window.QuorvaSearchIndex;
        return {search: MiniSearch.loadJS(data.index, options), data: data};
      });
    }
    return engine;
  }

  // A title or a list's line, whose columns the index keeps two blanks apart: wrapped, it goes on under the second.
  function text(className, content) {
    var span = document.createElement('span');
    span.className = className;
    span.textContent = content;
    var gap = content.indexOf('  ');
    if (gap > 0) span.style.setProperty('--hang', gap + 2 + 'ch');
    return span;
  }

  function item(href, title, line) {
    var li = document.createElement('li');
    var a = document.createElement('a');
    a.href = href;
    a.appendChild(text('result-title', title));
    if (line !== null) a.appendChild(text('result-line', line));
    li.appendChild(a);
    return li;
  }

  // Best first, each entry once, at its best line (a match of the title alone leads to the top of the page).
  function show(index, query) {
    var found = query.trim() ? index.search.search(query, {prefix: true, combineWith: 'AND', boost: {title: 2}}) : [];
    var seen = {};
    var items = [];
    var lines = index.data.lines;
    found.forEach(function (result) {
      var title = result.id >= lines.length;
      var line = title ? null : lines[result.id];
      var page = title ? result.id - lines.length : line[0];
      if (seen[page] || items.length >= MostResults) return;
      seen[page] = true;
      var entry = index.data.pages[page];
      items.push(item(entry[0] + (title ? '' : '#L' + line[1]), entry[1], title ? null : line[2]));
    });
    list.replaceChildren.apply(list, items);
    status.textContent = query.trim() ? (items.length ? items.length + ' found' : 'Nothing found') : '';
  }

  box.addEventListener('input', function () {
    var query = box.value;
    ready().then(function (index) { if (box.value === query) show(index, query); }, function (error) {
      status.textContent = error.message;
    });
  });
  box.addEventListener('focus', function () { ready(); });
  // The results stay open while the keyboard is in the form (the box or a result), and close when it leaves.
  form.addEventListener('focusin', function () { list.hidden = false; });
  form.addEventListener('focusout', function (event) {
    if (!form.contains(event.relatedTarget)) list.hidden = true;
  });
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    var first = list.querySelector('a');
    if (first) window.location.href = first.href;
  });
  form.addEventListener('keydown', function (event) {
    var links = Array.prototype.slice.call(list.querySelectorAll('a'));
    var at = links.indexOf(document.activeElement);
    if (event.key === 'Escape') {
      box.value = '';
      list.replaceChildren();
      box.blur();
    } else if (event.key === 'ArrowDown' && links.length) {
      links[Math.min(at + 1, links.length - 1)].focus();
      event.preventDefault();
    } else if (event.key === 'ArrowUp' && at >= 0) {
      (at === 0 ? box : links[at - 1]).focus();
      event.preventDefault();
    }
  });
  document.addEventListener('keydown', function (event) {
    var target = event.target;
    var typing = target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName);
    if (event.key === '/' && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      box.focus();
      box.select();
    }
  });
}());
