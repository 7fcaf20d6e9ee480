-- Pandoc filter for the man pages: a div with the attributes
--   from="../user-guide.md" sections="id-one id-two"
-- is replaced by those sections of that Markdown document (path relative to
-- the page's own file), in the order given. Each section comes with its
-- subsections; its heading becomes a top-level heading of the page, in capitals
-- as man pages have them. Links keep only their text, since a man page cannot
-- follow them. Tables become definition lists (the first cell the term, the
-- others its text): a table's wrapped cells cannot break across the pages man
-- prints, a list's paragraphs can.

local function read_text(path)
  local f = io.open(path, 'r')
  if not f then error('cannot read ' .. path) end
  local text = f:read('a')
  f:close()
  return text
end

local function directory_of(path)
  return path:match('^(.*)/') or '.'
end

local function table_as_list(tbl)
  local items = {}
  for _, body in ipairs(tbl.bodies) do
    for _, row in ipairs(body.body) do
      local term = pandoc.utils.blocks_to_inlines(row.cells[1].contents)
      local text = {}
      for k = 2, #row.cells do
        for _, b in ipairs(row.cells[k].contents) do table.insert(text, b) end
      end
      table.insert(items, {term, {text}})
    end
  end
  return pandoc.DefinitionList(items)
end

local function unlink(blocks)
  return pandoc.walk_block(pandoc.Div(blocks), {
    Link = function(link) return link.content end,
    Image = function(image) return image.caption end,
    Table = table_as_list,
  }).content
end

local function section(doc, id, source)
  for i, block in ipairs(doc.blocks) do
    if block.t == 'Header' and block.identifier == id then
      local level = block.level
      local shift = level - 1
      local out = {}
      for j = i, #doc.blocks do
        local b = doc.blocks[j]:clone()
        if j > i and b.t == 'Header' and b.level <= level then break end
        if b.t == 'Header' then
          b.level = b.level - shift
          if b.level == 1 then
            b = pandoc.walk_block(b, {Str = function(s) return pandoc.Str(s.text:upper()) end})
          end
        end
        table.insert(out, b)
      end
      return unlink(out)
    end
  end
  error('section "' .. id .. '" not found in ' .. source)
end

function Div(div)
  local from = div.attributes['from']
  if not from then return nil end
  local source = directory_of(PANDOC_STATE.input_files[1]) .. '/' .. from
  local doc = pandoc.read(read_text(source), 'gfm')
  local blocks = {}
  for id in div.attributes['sections']:gmatch('%S+') do
    for _, b in ipairs(section(doc, id, source)) do table.insert(blocks, b) end
  end
  return blocks
end
