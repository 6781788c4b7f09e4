/*
 * Builds animator controllers from JSON text or through chained calls, and keeps the loaded ones
 * in a library looked up by name. Names are turned into vector indices while building, so states,
 * transitions and conditions refer to each other by position. JSON parsing runs in phases over one
 * controller, and a helper that finds a mistake throws ParseError, which parseAnimatorController
 * turns into an error string. Both ways of building end in finish(), which sorts transition
 * indices into lists per source state. Finished controllers are handed out as shared pointers to
 * const, so several holders can share one.
 */
#include "platform/animation/animator_controller.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/assets/json_text.h"
#include "platform/core/console.h"
#include "platform/core/process_context.h"

namespace platform {

using nlohmann::json;

// Linear scan for an exact, case-sensitive match. The -1 for a missing name doubles as the
// parser's duplicate check and its unknown-name check.
int AnimatorController::parameterIndex(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

// The first match wins, so if addState is given the same name twice, the later state cannot be
// reached by name.
int AnimatorController::stateIndex(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

// Appending leaves earlier indices valid, which matters because conditions store parameters by
// position. Reordering or erasing parameters would make existing conditions point at the wrong
// one.
AnimatorController& AnimatorController::addParameter(std::string n, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(n);
    p.type = type;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addState(AnimatorState state) {
    states.push_back(std::move(state));
    // The per-state lists need a slot for the new state. Transitions already added keep their
    // meaning, since a state is appended and existing indices do not shift.
    finish();
    return *this;
}

// States and parameters must be added before a transition that names them, because names are
// resolved to indices here. Nothing is stored until all names are resolved, so a throw leaves the
// controller as it was.
AnimatorController& AnimatorController::addTransition(std::string_view from, std::string_view to,
                                                      std::vector<Condition> conditions,
                                                      std::optional<float> exitTime) {
    AnimatorTransition t;
    t.from = (from.empty() || from == "*") ? -1 : stateIndex(from);
    t.to = stateIndex(to);
    // A from index of -1 is ambiguous: it stands for any state, but also for a failed lookup. The
    // name is tested again to tell them apart, so "*" passes while a misspelt state throws.
    if ((t.from < 0 && !(from.empty() || from == "*")) || t.to < 0)
        throw std::invalid_argument("unknown state in transition " + std::string(from) + " -> " +
                                    std::string(to));
    for (auto& c : conditions) {
        int p = parameterIndex(c.parameter);
        if (p < 0) throw std::invalid_argument("unknown parameter " + c.parameter);
        t.conditions.push_back({p, c.mode, c.threshold});
    }
    t.exitTime = exitTime;
    transitions.push_back(std::move(t));
    finish();
    return *this;
}

AnimatorController& AnimatorController::setEntry(std::string_view stateName) {
    int i = stateIndex(stateName);
    if (i < 0) throw std::invalid_argument("unknown entry state " + std::string(stateName));
    entryState = i;
    return *this;
}

// Rebuilds both lists from scratch, so it can be called repeatedly, and must be called after
// states or transitions are changed directly. The lists hold positions in transitions, not copies.
// With sources 1, -1 and 1, anyState_ becomes {1} and fromState_[1] becomes {0, 2}, keeping the
// order in which they were added.
void AnimatorController::finish() {
    fromState_.assign(states.size(), {});
    anyState_.clear();
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        int from = transitions[i].from;
        if (from < 0)
            anyState_.push_back(int(i));
        else if (from < int(states.size()))
            fromState_[from].push_back(int(i));
    }
}

// An index out of range, such as the -1 of an animator that has no state yet, gets a shared empty
// list instead of an invalid access. The reference is good until the next finish(), which
// reassigns the lists.
const std::vector<int>& AnimatorController::transitionsFrom(int state) const {
    static const std::vector<int> none;
    return state >= 0 && state < int(fromState_.size()) ? fromState_[state] : none;
}

// ---- JSON ----

namespace {

// A separate type for mistakes in the controller's content, so the parser can catch them apart
// from the JSON library's own exceptions.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a misspelt key into an error; otherwise an optional one such as "lenght" would silently
// leave the default in place. The callers make sure j is an object first, since key() is not
// available on array elements.
void onlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) throw ParseError(where + ": unknown key \"" + it.key() + "\"");
    }
}

// Returns a reference into j, so the result must not outlive the document being parsed.
const json& need(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) throw ParseError(where + ": missing \"" + key + "\"");
    return *it;
}

std::string needString(const json& j, const char* key, const std::string& where) {
    const json& v = need(j, key, where);
    if (!v.is_string()) throw ParseError(where + ": \"" + key + "\" must be a string");
    return v.get<std::string>();
}

// A missing key gives the fallback, but a present key of the wrong type is an error, so null or
// "2" does not count as absent. Whole numbers are accepted as well as fractions.
float numberOr(const json& j, const char* key, float fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw ParseError(where + ": \"" + key + "\" must be a number");
    return it->get<float>();
}

bool boolOr(const json& j, const char* key, bool fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) throw ParseError(where + ": \"" + key + "\" must be true or false");
    return it->get<bool>();
}

const json& arrayOr(const json& j, const char* key, const std::string& where) {
    // Static because the function returns a reference, which must stay valid after the call when
    // the key is missing.
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) throw ParseError(where + ": \"" + key + "\" must be a list");
    return *it;
}

AnimatorParameterType parameterType(const std::string& s, const std::string& where) {
    static const std::map<std::string, AnimatorParameterType> names{
        {"trigger", AnimatorParameterType::Trigger},
        {"bool", AnimatorParameterType::Bool},
        {"float", AnimatorParameterType::Float},
        {"int", AnimatorParameterType::Int}};
    auto it = names.find(s);
    if (it == names.end()) throw ParseError(where + ": unknown parameter type \"" + s + "\"");
    return it->second;
}

ConditionMode conditionMode(const std::string& s, const std::string& where) {
    static const std::map<std::string, ConditionMode> names{
        {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
        {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};
    auto it = names.find(s);
    if (it == names.end()) throw ParseError(where + ": unknown condition mode \"" + s + "\"");
    return it->second;
}

// A parameter's default, read as its type asks.
void parseDefault(AnimatorParameter& out, const json& d, const std::string& where) {
    switch (out.type) {
    case AnimatorParameterType::Trigger:
    case AnimatorParameterType::Bool:
        if (!d.is_boolean()) throw ParseError(where + ": \"default\" must be true or false");
        out.defaultBool = d.get<bool>();
        break;
    case AnimatorParameterType::Float:
        if (!d.is_number()) throw ParseError(where + ": \"default\" must be a number");
        out.defaultFloat = d.get<float>();
        break;
    case AnimatorParameterType::Int:
        // The library keeps 3 and 3.0 as different number kinds, so 3.0 is rejected for an int
        // parameter.
        if (!d.is_number_integer()) throw ParseError(where + ": \"default\" must be a whole number");
        out.defaultInt = d.get<int>();
        break;
    }
}

void parseParameters(AnimatorController& c, const json& root) {
    const json& params = arrayOr(root, "parameters", "controller");
    for (std::size_t i = 0; i < params.size(); ++i) {
        const json& p = params[i];
        std::string where = "parameters[" + std::to_string(i) + "]";
        if (!p.is_object()) throw ParseError(where + ": must be an object");
        onlyKeys(p, {"name", "type", "default"}, where);
        AnimatorParameter out;
        out.name = needString(p, "name", where);
        // Checked against the parameters stored so far, so the error names the second occurrence.
        if (c.parameterIndex(out.name) >= 0)
            throw ParseError(where + ": duplicate parameter \"" + out.name + "\"");
        out.type = parameterType(needString(p, "type", where), where);
        if (p.contains("default")) parseDefault(out, p["default"], where);
        c.parameters.push_back(std::move(out));
    }
}

void parseStates(AnimatorController& c, const json& root) {
    const json& states = arrayOr(root, "states", "controller");
    // Later phases rely on this: without an "entry" key, entryState stays 0 and must refer to an
    // existing state.
    if (states.empty()) throw ParseError("controller: needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const json& s = states[i];
        std::string where = "states[" + std::to_string(i) + "]";
        if (!s.is_object()) throw ParseError(where + ": must be an object");
        onlyKeys(s, {"name", "length", "loop", "speed", "speedParameter", "behaviours"}, where);
        AnimatorState out;
        out.name = needString(s, "name", where);
        if (c.stateIndex(out.name) >= 0) throw ParseError(where + ": duplicate state \"" + out.name + "\"");
        out.length = numberOr(s, "length", 1, where);
        // Tested after conversion to float, so a value too small for a float, such as 1e-50, has
        // become 0 and is refused too.
        if (!(out.length > 0)) throw ParseError(where + ": \"length\" must be above 0");
        out.loop = boolOr(s, "loop", false, where);
        out.speed = numberOr(s, "speed", 1, where);
        if (s.contains("speedParameter")) {
            out.speedParameter = needString(s, "speedParameter", where);
            int p = c.parameterIndex(out.speedParameter);
            // The parameters are already parsed at this point, so the name can be checked now.
            // Bool, int and trigger parameters are refused because the value multiplies the speed.
            if (p < 0 || c.parameters[p].type != AnimatorParameterType::Float)
                throw ParseError(where + ": \"speedParameter\" must name a float parameter");
        }
        const json& bs = arrayOr(s, "behaviours", where);
        for (const json& b : bs) {
            if (!b.is_string()) throw ParseError(where + ": \"behaviours\" must list class names");
            // Class names are stored unchecked; a name without a registered factory does not fail
            // the load.
            out.behaviours.push_back(b.get<std::string>());
        }
        c.states.push_back(std::move(out));
    }
}

void parseEntry(AnimatorController& c, const json& root) {
    // Without the key, entryState keeps its default of 0, the first state listed.
    if (!root.contains("entry")) return;
    std::string entry = needString(root, "entry", "controller");
    c.entryState = c.stateIndex(entry);
    if (c.entryState < 0) throw ParseError("controller: entry state \"" + entry + "\" is not a state");
}

// One condition of a transition: its parameter, and a mode that suits the parameter's type.
AnimatorCondition parseCondition(const AnimatorController& c, const json& cj, const std::string& cw) {
    if (!cj.is_object()) throw ParseError(cw + ": must be an object");
    onlyKeys(cj, {"parameter", "mode", "threshold"}, cw);
    AnimatorCondition cond;
    std::string pname = needString(cj, "parameter", cw);
    cond.parameter = c.parameterIndex(pname);
    if (cond.parameter < 0) throw ParseError(cw + ": unknown parameter \"" + pname + "\"");
    auto type = c.parameters[cond.parameter].type;
    // Triggers and bools are flags and take "if" or "ifNot"; floats and ints take the four
    // comparing modes. Since a missing mode means "if", a condition on a number must spell out its
    // mode: a float parameter with no mode gives flag false and flagMode true, and is rejected.
    bool flag = type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool;
    cond.mode = cj.contains("mode") ? conditionMode(needString(cj, "mode", cw), cw) : ConditionMode::If;
    bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
    if (flag != flagMode)
        throw ParseError(cw + ": mode \"" + cj.value("mode", std::string("if")) +
                         "\" does not suit parameter \"" + pname + "\"");
    // The check above lets this pair through, because a trigger counts as a flag and "ifNot" as a
    // flag mode.
    if (type == AnimatorParameterType::Trigger && cond.mode == ConditionMode::IfNot)
        throw ParseError(cw + ": a trigger condition can only be \"if\"");
    cond.threshold = numberOr(cj, "threshold", 0, cw);
    return cond;
}

AnimatorTransition parseTransition(const AnimatorController& c, const json& t, const std::string& where) {
    if (!t.is_object()) throw ParseError(where + ": must be an object");
    onlyKeys(t, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, where);
    AnimatorTransition out;
    std::string from = needString(t, "from", where);
    // "*" is handled before the lookup, so in JSON it means any state even if a state has that
    // name. Unlike addTransition, an empty string gets no special meaning here.
    if (from == "*")
        out.from = -1;
    else if ((out.from = c.stateIndex(from)) < 0)
        throw ParseError(where + ": unknown state \"" + from + "\"");
    std::string to = needString(t, "to", where);
    if ((out.to = c.stateIndex(to)) < 0) throw ParseError(where + ": unknown state \"" + to + "\"");
    // exitTime stays unset when the key is missing, which differs from 0: an exit time of 0 is
    // present and is reached at once.
    if (t.contains("exitTime")) {
        float e = numberOr(t, "exitTime", 0, where);
        if (e < 0) throw ParseError(where + ": \"exitTime\" must not be negative");
        out.exitTime = e;
    }
    out.canTransitionToSelf = boolOr(t, "canTransitionToSelf", false, where);
    const json& conds = arrayOr(t, "conditions", where);
    for (std::size_t k = 0; k < conds.size(); ++k)
        out.conditions.push_back(
            parseCondition(c, conds[k], where + ".conditions[" + std::to_string(k) + "]"));
    // With neither, nothing would hold the transition back. An exit time of 0 satisfies this,
    // since the test asks whether a value is present, not what it is.
    if (out.conditions.empty() && !out.exitTime)
        throw ParseError(where + ": needs a condition or an exit time");
    return out;
}

void parseTransitions(AnimatorController& c, const json& root) {
    const json& transitions = arrayOr(root, "transitions", "controller");
    for (std::size_t i = 0; i < transitions.size(); ++i)
        c.transitions.push_back(parseTransition(c, transitions[i], "transitions[" + std::to_string(i) + "]"));
}

// The phases in the order their names are looked up: states name parameters,
// the entry and the transitions name states.
void parseInto(AnimatorController& c, const json& root) {
    if (!root.is_object()) throw ParseError("the file must hold an object");
    onlyKeys(root, {"parameters", "states", "transitions", "entry"}, "controller");
    parseParameters(c, root);
    parseStates(c, root);
    parseEntry(c, root);
    parseTransitions(c, root);
    // The phases push straight into the public vectors, so the transition lists are not built
    // until this call.
    c.finish();
}

struct Library {
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> byName;
};

// The library lives in a slot of the current process context instead of a global, so the functions
// below work on whichever context is current.
Library& library() {
    return ProcessContext::current().slot<Library>();
}

} // namespace

// Exactly one field of the result is filled: the controller on success, the error otherwise. A
// half-built controller is dropped on failure and never reaches the caller. The source text is
// used for error messages only.
ControllerLoadResult parseAnimatorController(std::string_view text, std::string name,
                                             std::string_view source) {
    ControllerLoadResult r;
    json root;
    try {
        root = parseJsonText(text);
    } catch (const JsonTextError& e) {
        // The line number is included only when it is above 0.
        r.error = std::string(source) + (e.line > 0 ? " line " + std::to_string(e.line) : std::string()) +
                  ": not valid JSON: " + e.reason;
        return r;
    }
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    try {
        parseInto(*c, root);
    } catch (const ParseError& e) {
        r.error = std::string(source) + ": " + e.what();
        // ParseError and the library's exceptions share no handler here, so both are caught; other
        // exceptions pass to the caller.
        return r;
    } catch (const json::exception& e) {
        r.error = std::string(source) + ": " + e.what();
        return r;
    }
    r.controller = std::move(c);
    return r;
}

ControllerLoadResult loadAnimatorController(const std::string& path) {
    std::string text, why;
    if (!readJsonFile(path, text, why)) return {nullptr, path + ": " + why};
    // The name is the file name without folder or last extension, so "animators/hero.json" gives
    // "hero".
    return parseAnimatorController(text, std::filesystem::path(path).stem().string(), path);
}

// Adds to the library without clearing it, so a file whose name is already present replaces that
// controller. Subfolders are not searched, and the extension must be lower-case ".json".
int AnimatorControllers::loadDirectory(const std::string& directory) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(directory, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // When the folder cannot be opened the iterator starts at its end, so the loop above is
    // skipped and the failure shows up here.
    if (ec) {
        Console::error("animator controllers: cannot read folder " + directory);
        return 0;
    }
    // Directory order is unspecified; sorting makes the load order and the order of error lines
    // repeatable.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (auto& f : files) {
        auto r = loadAnimatorController(f.string());
        if (!r.controller) {
            Console::error(r.error);
            continue;
        }
        add(r.controller);
        ++loaded;
    }
    return loaded;
}

void AnimatorControllers::add(std::shared_ptr<const AnimatorController> c) {
    // A null pointer is ignored. Reading c->name beside the move is fine, because std::move is
    // only a cast and the pointer is emptied inside the assignment, after the key has been looked
    // up.
    if (c) library().byName[c->name] = std::move(c);
}

std::shared_ptr<const AnimatorController> AnimatorControllers::find(std::string_view n) {
    // The map's std::less<> lets a string_view be looked up without building a std::string.
    auto it = library().byName.find(n);
    return it == library().byName.end() ? nullptr : it->second;
}

// Drops the library's own references. An animator that already holds a controller keeps it alive
// through its shared pointer.
void AnimatorControllers::clear() {
    library().byName.clear();
}

} // namespace platform
