// The action maps: every action reference that a parser reads is given a
// number at once (Register), long before the action runs; the action
// object is built from the script only when somebody asks for that number
// (Find). A script file's map numbers its actions from 1001 to 2000, a
// panel's map its menu-item actions from 2001 up; numbers are never reused
// while the map lives. Every Find builds a fresh object that the caller owns.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "system/platform.h"
#include "system/tracelog.h"
#include "system/types.h"

class CActionObject;
class CInfWalkInfo;

// Section (the action's section, or the panel section of a menu item), item
// key (empty for a file action) and script (empty, or the script that
// supplies the action's strings and specs), all upper-cased.
struct CActionSectionKey {
    std::string Section;
    std::string ItemKey;
    std::string Script;

    // The key with every component upper-cased (double-byte aware).
    static CActionSectionKey Make(const std::string& section, const std::string& itemKey,
                                  const std::string& script);
    bool operator<(const CActionSectionKey& other) const;
    bool operator==(const CActionSectionKey& other) const;
};

const unsigned long kFileActionBase = 1000;  // file actions are 1001 to 2000
const unsigned long kFileActionLast = 2000;
const unsigned long kPanelActionBase = 2000;  // panel actions are 2001 to 0xFFFF
const unsigned long kPanelActionLast = 0xFFFF;

template <class Number, class Action>
class CActionSectionKeyMap {
public:
    // base is kFileActionBase or kPanelActionBase; a panel's map carries
    // the panel's type for the menu-item parser.
    explicit CActionSectionKeyMap(Number base, int panelType = 0)
        : base_(base),
          last_(base),
          panelType_(panelType),
          limit_(base < kFileActionLast ? kFileActionLast : kPanelActionLast)
    {
    }
    virtual ~CActionSectionKeyMap() = default;
    CActionSectionKeyMap(const CActionSectionKeyMap&) = delete;
    CActionSectionKeyMap& operator=(const CActionSectionKeyMap&) = delete;

    // The number of that key, a new one for a new key; 0 when section and
    // item key are both empty, and 0 once the map's range is used up (a
    // number past it would name another map's action).
    virtual Number Register(const std::string& section, const std::string& itemKey,
                            const std::string& script)
    {
        if (section.empty() && itemKey.empty())
            return 0;
        CActionSectionKey key = CActionSectionKey::Make(section, itemKey, script);
        auto found = numbers_.find(key);
        if (found != numbers_.end())
            return found->second;
        if (last_ >= limit_) {
            TraceLV1("%s [%s/%s/%s] no action number left after %lu",
                     "CActionSectionKeyMap::Register()", key.Section.c_str(), key.ItemKey.c_str(),
                     key.Script.c_str(), static_cast<unsigned long>(limit_));
            return 0;
        }
        ++last_;
        auto inserted = numbers_.emplace(key, last_).first;
        byNumber_.push_back(&inserted->first);
        return last_;
    }

    // A new action object for the number, or none; the caller owns it.
    virtual Action* Find(CInfWalkInfo* walker, Number number)
    {
        const CActionSectionKey* key = KeyOf(number);
        if (key == nullptr)
            return nullptr;
        TraceLV3("%s [%s/%s/%s]", "CActionSectionKeyMap::Find()", key->Section.c_str(),
                 key->ItemKey.c_str(), key->Script.c_str());
        OpenActionScript(walker, key->Script);
        return CreateAction(walker, *key, number);
    }

    virtual BOOL GetKey(Number number, std::string& section, std::string& itemKey,
                        std::string& script) const
    {
        const CActionSectionKey* key = KeyOf(number);
        if (key == nullptr)
            return FALSE;
        section = key->Section;
        itemKey = key->ItemKey;
        script = key->Script;
        return TRUE;
    }

    // The key of the number; three empty texts when the number is unknown.
    virtual CActionSectionKey GetKeyTriple(Number number) const
    {
        const CActionSectionKey* key = KeyOf(number);
        return key != nullptr ? *key : CActionSectionKey();
    }

    virtual Action* CreateAction(CInfWalkInfo* walker, const CActionSectionKey& key,
                                 Number number) = 0;
    virtual void OpenActionScript(CInfWalkInfo* walker, const std::string& script) = 0;

    Number Base() const { return base_; }
    Number LastNumber() const { return last_; }
    int PanelType() const { return panelType_; }
    size_t Size() const { return numbers_.size(); }

private:
    const CActionSectionKey* KeyOf(Number number) const
    {
        if (number <= base_ || number > last_)
            return nullptr;
        return byNumber_[static_cast<size_t>(number - base_ - 1)];
    }

    Number base_;
    Number last_;
    int panelType_;
    Number limit_;
    std::map<CActionSectionKey, Number> numbers_;
    // The key of base + 1 + i; map nodes never move, so the pointers hold.
    std::vector<const CActionSectionKey*> byNumber_;
};

// Builds action objects through the script schema's action parsers: a
// section with a companion "<section>.Dialog" is a message dialog, any
// other section with entries an action section, a number above 2000 a
// menu item of the map's panel. A key that names a script first opens it
// as the walker's temporary script, so its strings and specs serve the
// action.
class CActionMap : public CActionSectionKeyMap<unsigned long, CActionObject> {
public:
    explicit CActionMap(unsigned long base, int panelType = 0)
        : CActionSectionKeyMap<unsigned long, CActionObject>(base, panelType)
    {
    }

    CActionObject* CreateAction(CInfWalkInfo* walker, const CActionSectionKey& key,
                                unsigned long number) override;
    void OpenActionScript(CInfWalkInfo* walker, const std::string& script) override;
};
