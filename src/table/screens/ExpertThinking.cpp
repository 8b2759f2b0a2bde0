#include "table/screens/ExpertThinking.h"

#include <string>

#include "core/Log.h"

namespace spades {

int AnswerExpertQuestion(ExpertRobot& robot, const ExpertQuestion& question, uint64_t seed) {
    Random draws(seed);
    return question.bid ? robot.ChooseBid(question.view, draws) : robot.ChooseCard(question.view, draws);
}

ExpertThinking::ExpertThinking(BackgroundWorker& worker) : worker_(worker) {}

ExpertRobot& ExpertThinking::Robot() {
    if (!robot_) robot_ = std::make_shared<ExpertRobot>();
    return *robot_;
}

void ExpertThinking::Begin(const ExpertQuestion& question, uint64_t seed) {
    Drop();
    Robot();
    asked_ = question;
    // The job holds its own copy of the question and a share of the robot, so it may
    // outlive this table.
    answer_ = worker_.Submit([robot = robot_, question, seed] { return AnswerExpertQuestion(*robot, question, seed); });
}

std::optional<int> ExpertThinking::Take(const ExpertQuestion& question) {
    if (!Pending()) return std::nullopt;
    if (!(*asked_ == question)) {
        Log::Warning("The table changed while robot seat " + std::to_string(asked_->view.Seat()) +
                     " was deciding; it decides again");
        Drop();
        return std::nullopt;
    }
    std::future<int> answer = std::move(answer_);
    asked_.reset();
    try {
        return answer.get();
    } catch (const std::future_error& e) {
        // Only when the worker has stopped (the game is quitting).
        Log::Warning(std::string("The robot's decision was lost (") + e.what() + "); it decides again");
        robot_.reset();
        return std::nullopt;
    }
}

int ExpertThinking::DecideNow(const ExpertQuestion& question, uint64_t seed) {
    Drop();
    return AnswerExpertQuestion(Robot(), question, seed);
}

void ExpertThinking::Drop() {
    if (!Pending()) return;
    asked_.reset();
    answer_ = {};
    // The dropped decision may still be searching on the robot: the next one gets its own.
    robot_.reset();
}

}  // namespace spades
