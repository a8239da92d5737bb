#include "Trivet3D/scene/Animation.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/KeyFrame.h"
#include "Trivet3D/scene/MovingObject.h"
#include "Trivet3D/scene/QuaternionLinearInterpolator.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/VertexLinearInterpolator.h"

#include "trivetutils/Angle.h"
#include "trivetutils/MathConstants.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Trivet3D::Geometry;
using Trivet3D::KeyFrame;
using Trivet3D::MovingObject;
using Trivet3D::Scene;
using Trivet3D::SceneNode;
typedef Trivet3D::Animation Anim;
typedef Trivet::Math::Point< float, 3 > P3;
using Trivet::Math::Quaternion;
using Trivet::Math::Angle;

namespace
{
	//! A scene with one geometry "Geo" on the node "Node".
	class Animation : public ::testing::Test
	{
	protected:
		Animation()
			: m_pScene( std::make_shared< Scene >( nullptr, "AnimationScene" ) )
		{
			m_pNode = m_pScene->CreateSceneNode( "Node" );
			m_pGeometry = std::make_shared< Geometry >( m_pScene.get(), nullptr, m_pNode, "Geo" );
			m_pScene->AddGeometry( m_pGeometry );
		}

		~Animation()override
		{
			m_pGeometry.reset();
			m_pNode.reset();
			m_pScene.reset();
		}

		//! An animation of two key frames: [0, 1] moves Geo by (1, 0, 0) and turns it 90 degrees about z,
		//! [1, 2] moves it by (0, 2, 0).
		std::shared_ptr< Anim > TwoSteps()
		{
			std::shared_ptr< Anim > l_pReturn = std::make_shared< Anim >( m_pScene.get(), "Walk" );
			l_pReturn->AddKeyFrame( 0.0f, 1.0f )->AddMovingObject( m_pGeometry, P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), ZTurn( 90.0f ) );
			l_pReturn->AddKeyFrame( 1.0f, 2.0f )->AddMovingObject( m_pGeometry, P3( 0.0f, 2.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), Quaternion() );
			return l_pReturn;
		}

		static Quaternion ZTurn( float p_fDegrees )
		{
			return Quaternion( P3( 0.0f, 0.0f, 1.0f ), Angle::FromDegrees( p_fDegrees ) );
		}

		void ExpectPosition( float p_x, float p_y, float p_z, float p_fTolerance = 1e-5f )
		{
			P3 const & l_position = m_pNode->GetPosition();
			EXPECT_NEAR( l_position[0], p_x, p_fTolerance );
			EXPECT_NEAR( l_position[1], p_y, p_fTolerance );
			EXPECT_NEAR( l_position[2], p_z, p_fTolerance );
		}

		void ExpectOrientation( Quaternion const & p_expected, float p_fTolerance = 1e-5f )
		{
			Quaternion const & l_orientation = m_pNode->GetOrientation();
			// q and -q are the same rotation.
			float l_fSign = l_orientation.Dot( p_expected ) < 0.0f ? -1.0f : 1.0f;

			for ( uint32_t i = 0; i < 4; ++i )
			{
				EXPECT_NEAR( l_orientation[i] * l_fSign, p_expected[i], p_fTolerance ) << "component " << i;
			}
		}

	protected:
		std::shared_ptr< Scene > m_pScene;
		std::shared_ptr< SceneNode > m_pNode;
		std::shared_ptr< Geometry > m_pGeometry;
	};

	enum class Start { Stopped, Playing, Paused };
	enum class Action { Play, Pause, Stop, Update };

	struct StateCase
	{
		char const * m_szName;
		Start m_eStart;
		Action m_eAction;
		Anim::eSTATE m_eExpected;
		float m_fExpectedTime;
	};
}

// The state table: Play, Pause, Stop and Update from each state; the animation has one key frame [0, 10]
// and is 1 s in when playing or paused.
TEST_F( Animation, StateMachine )
{
	StateCase const l_cases[] =
	{
		{ "stopped, Play", Start::Stopped, Action::Play, Anim::ePlaying, 0.0f },
		{ "stopped, Pause", Start::Stopped, Action::Pause, Anim::eStopped, 0.0f },
		{ "stopped, Stop", Start::Stopped, Action::Stop, Anim::eStopped, 0.0f },
		{ "stopped, Update", Start::Stopped, Action::Update, Anim::eStopped, 0.0f },
		{ "playing, Play", Start::Playing, Action::Play, Anim::ePlaying, 1.0f },
		{ "playing, Pause", Start::Playing, Action::Pause, Anim::ePaused, 1.0f },
		{ "playing, Stop", Start::Playing, Action::Stop, Anim::eStopped, 0.0f },
		{ "playing, Update", Start::Playing, Action::Update, Anim::ePlaying, 1.5f },
		{ "paused, Play", Start::Paused, Action::Play, Anim::ePlaying, 1.0f },
		{ "paused, Pause", Start::Paused, Action::Pause, Anim::ePaused, 1.0f },
		{ "paused, Stop", Start::Paused, Action::Stop, Anim::eStopped, 0.0f },
		{ "paused, Update", Start::Paused, Action::Update, Anim::ePaused, 1.0f },
	};

	for ( StateCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Anim l_animation( m_pScene.get(), "Anim" );
		std::shared_ptr< KeyFrame > l_pKeyFrame = l_animation.AddKeyFrame( 0.0f, 10.0f );
		l_pKeyFrame->AddMovingObject( m_pGeometry, P3( 10.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), Quaternion() );
		m_pNode->SetPosition( 0.0f, 0.0f, 0.0f );
		EXPECT_EQ( Anim::eStopped, l_animation.GetState() );

		if ( l_case.m_eStart != Start::Stopped )
		{
			l_animation.Play();
			l_animation.Update( 1.0f );
		}

		if ( l_case.m_eStart == Start::Paused )
		{
			l_animation.Pause();
		}

		switch ( l_case.m_eAction )
		{
		case Action::Play:
			l_animation.Play();
			break;

		case Action::Pause:
			l_animation.Pause();
			break;

		case Action::Stop:
			l_animation.Stop();
			break;

		case Action::Update:
			l_animation.Update( 0.5f );
			break;
		}

		EXPECT_EQ( l_case.m_eExpected, l_animation.GetState() );
		EXPECT_FLOAT_EQ( l_case.m_fExpectedTime, l_animation.GetTime() );
		EXPECT_EQ( l_pKeyFrame, l_animation.GetCurrentKeyFrame() );
		// The node is where the time of the last applied update puts it; Stop does not move it back.
		float l_fApplied = l_case.m_eStart == Start::Stopped ? 0.0f : ( l_case.m_eStart == Start::Playing && l_case.m_eAction == Action::Update ? 1.5f : 1.0f );
		ExpectPosition( l_fApplied, 0.0f, 0.0f );
	}
}

// Play continues a paused animation where it was, and starts a stopped one from the beginning.
TEST_F( Animation, PlayAfterPauseAndAfterStop )
{
	std::shared_ptr< Anim > l_pAnimation = TwoSteps();
	l_pAnimation->Play();
	l_pAnimation->Update( 0.5f );
	l_pAnimation->Pause();
	l_pAnimation->Update( 5.0f );
	l_pAnimation->Play();
	l_pAnimation->Update( 0.25f );
	EXPECT_FLOAT_EQ( 0.75f, l_pAnimation->GetTime() );
	ExpectPosition( 0.75f, 0.0f, 0.0f );

	l_pAnimation->Stop();
	EXPECT_EQ( l_pAnimation->GetKeyFrames().begin()->second, l_pAnimation->GetCurrentKeyFrame() );
	l_pAnimation->Play();
	l_pAnimation->Update( 0.5f );
	// From where the node was when the key frame began again.
	ExpectPosition( 1.25f, 0.0f, 0.0f );
}

TEST_F( Animation, SpeedScalesTheElapsedTime )
{
	struct Case
	{
		float m_fScale;
		float m_fElapsed;
		float m_fExpectedTime;
	};

	Case const l_cases[] = { { 2.0f, 1.0f, 2.0f }, { 0.5f, 1.0f, 0.5f }, { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.25f, 0.25f } };

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_fScale );
		Anim l_animation( m_pScene.get(), "Anim" );
		l_animation.AddKeyFrame( 0.0f, 10.0f );
		l_animation.SetScale( l_case.m_fScale );
		l_animation.Play();

		for ( int i = 0; i < 3; ++i )
		{
			l_animation.Update( l_case.m_fElapsed );
		}

		EXPECT_FLOAT_EQ( 3.0f * l_case.m_fExpectedTime, l_animation.GetTime() );
		EXPECT_EQ( Anim::ePlaying, l_animation.GetState() );
	}
}

// One update of 1.5 s over [0, 1] and [1, 2]: the first is applied at its end, the second at half.
TEST_F( Animation, StepAcrossKeyFrames )
{
	std::shared_ptr< Anim > l_pAnimation = TwoSteps();
	l_pAnimation->Play();
	l_pAnimation->Update( 1.5f );
	ExpectPosition( 1.0f, 1.0f, 0.0f );
	ExpectOrientation( ZTurn( 90.0f ) );
	EXPECT_EQ( l_pAnimation->GetKeyFrames().rbegin()->second, l_pAnimation->GetCurrentKeyFrame() );
}

TEST_F( Animation, EndOfAnimation )
{
	{
		SCOPED_TRACE( "not looped: stops at time 0, left at the end" );
		std::shared_ptr< Anim > l_pAnimation = TwoSteps();
		l_pAnimation->Play();
		l_pAnimation->Update( 3.0f );
		EXPECT_EQ( Anim::eStopped, l_pAnimation->GetState() );
		EXPECT_FLOAT_EQ( 0.0f, l_pAnimation->GetTime() );
		ExpectPosition( 1.0f, 2.0f, 0.0f );
		// Played again, it starts over from there.
		l_pAnimation->Play();
		l_pAnimation->Update( 0.5f );
		ExpectPosition( 1.5f, 2.0f, 0.0f );
	}

	m_pNode->SetPosition( 0.0f, 0.0f, 0.0f );
	m_pNode->SetOrientation( Quaternion() );

	{
		SCOPED_TRACE( "looped: starts again at time 0 with the first key frame at its start" );
		std::shared_ptr< Anim > l_pAnimation = TwoSteps();
		l_pAnimation->SetLooped( true );
		l_pAnimation->Play();
		l_pAnimation->Update( 2.5f );
		EXPECT_EQ( Anim::ePlaying, l_pAnimation->GetState() );
		EXPECT_FLOAT_EQ( 0.0f, l_pAnimation->GetTime() );
		EXPECT_EQ( l_pAnimation->GetKeyFrames().begin()->second, l_pAnimation->GetCurrentKeyFrame() );
		ExpectPosition( 1.0f, 2.0f, 0.0f );
		l_pAnimation->Update( 0.5f );
		ExpectPosition( 1.5f, 2.0f, 0.0f );
		ExpectOrientation( ZTurn( 135.0f ) );
	}
}

// Between [0, 1] and [2, 3] the second key frame is current with a negative percent: the node goes back.
TEST_F( Animation, GapBeforeAKeyFrame )
{
	Anim l_animation( m_pScene.get(), "Gap" );
	l_animation.AddKeyFrame( 0.0f, 1.0f )->AddMovingObject( m_pGeometry, P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), Quaternion() );
	l_animation.AddKeyFrame( 2.0f, 3.0f )->AddMovingObject( m_pGeometry, P3( 0.0f, 0.0f, 1.0f ), P3( 0.0f, 0.0f, 0.0f ), Quaternion() );
	l_animation.Play();
	l_animation.Update( 1.5f );
	ExpectPosition( 1.0f, 0.0f, -0.5f );
	l_animation.Update( 1.0f );
	ExpectPosition( 1.0f, 0.0f, 0.5f );
}

TEST_F( Animation, ZeroLengthKeyFrameJumpsToItsEnd )
{
	Anim l_animation( m_pScene.get(), "Jump" );
	l_animation.AddKeyFrame( 0.0f, 1.0f )->AddMovingObject( m_pGeometry, P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), Quaternion() );
	l_animation.AddKeyFrame( 1.0f, 1.0f )->AddMovingObject( m_pGeometry, P3( 5.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), ZTurn( 30.0f ) );
	EXPECT_FLOAT_EQ( 1.0f, l_animation.GetKeyFrames().rbegin()->second->GetPercent( 1.0f ) );
	EXPECT_FLOAT_EQ( 0.0f, l_animation.GetKeyFrames().rbegin()->second->GetPercent( 0.5f ) );
	l_animation.Play();
	l_animation.Update( 1.0f );
	ExpectPosition( 1.0f, 0.0f, 0.0f );
	l_animation.Update( 0.25f );
	ExpectPosition( 6.0f, 0.0f, 0.0f );
	ExpectOrientation( ZTurn( 30.0f ) );
	EXPECT_EQ( Anim::eStopped, l_animation.GetState() );
}

TEST_F( Animation, AnimationWithoutKeyFramesStops )
{
	for ( bool l_bLooped : { false, true } )
	{
		SCOPED_TRACE( l_bLooped );
		Anim l_animation( m_pScene.get(), "Empty" );
		l_animation.SetLooped( l_bLooped );
		l_animation.Play();
		l_animation.Update( 1.0f );
		EXPECT_EQ( Anim::eStopped, l_animation.GetState() );
		EXPECT_FALSE( l_animation.GetCurrentKeyFrame() );
	}
}

// Weight 0 leaves the orientation as it is; any other weight turns the node the same way.
TEST_F( Animation, Weight )
{
	struct Case
	{
		float m_fWeight;
		float m_fExpectedDegrees;
	};

	Case const l_cases[] = { { 0.0f, 10.0f }, { 1.0f, 55.0f }, { 0.25f, 55.0f }, { 3.0f, 55.0f }, { -1.0f, 55.0f } };

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_fWeight );
		m_pNode->SetPosition( 0.0f, 0.0f, 0.0f );
		m_pNode->SetOrientation( ZTurn( 10.0f ) );
		Anim l_animation( m_pScene.get(), "Turn" );
		l_animation.AddKeyFrame( 0.0f, 1.0f )->AddMovingObject( m_pGeometry, P3( 2.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), ZTurn( 90.0f ) );
		l_animation.SetWeight( l_case.m_fWeight );
		l_animation.Play();
		l_animation.Update( 0.5f );
		ExpectOrientation( ZTurn( l_case.m_fExpectedDegrees ) );
		ExpectPosition( 1.0f, 0.0f, 0.0f );
	}
}

// The rotation at a percent is the spherical interpolation from the identity to the key frame's turn.
TEST_F( Animation, RotationAgainstGlm )
{
	glm::quat const l_glmTurn = glm::angleAxis( glm::radians( 120.0f ), glm::normalize( glm::vec3( 1.0f, 2.0f, 3.0f ) ) );
	Quaternion const l_turn( l_glmTurn.w, l_glmTurn.x, l_glmTurn.y, l_glmTurn.z );

	for ( float l_fPercent : { 0.0f, 0.2f, 0.5f, 0.9f, 1.0f } )
	{
		SCOPED_TRACE( l_fPercent );
		m_pNode->SetOrientation( Quaternion() );
		MovingObject l_moving( m_pGeometry, P3( 0.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), l_turn );
		l_moving.Update( l_fPercent, 1.0f );
		glm::quat const l_expected = glm::slerp( glm::quat( 1.0f, 0.0f, 0.0f, 0.0f ), l_glmTurn, l_fPercent );
		ExpectOrientation( Quaternion( l_expected.w, l_expected.x, l_expected.y, l_expected.z ) );
	}
}

// A key frame places its object relative to where it was when the key frame began: a translate of
// (1, 0, 0) at percent 0.5 on two frames leaves it moved by 0.5, and the scale is added the same way.
TEST_F( Animation, MovingObjectIsRelativeToItsStart )
{
	m_pNode->SetPosition( 3.0f, 0.0f, 0.0f );
	m_pNode->SetScale( 1.0f, 1.0f, 1.0f );
	MovingObject l_moving( m_pGeometry, P3( 1.0f, 0.0f, 0.0f ), P3( 1.0f, 0.0f, 2.0f ), Quaternion() );
	l_moving.Update( 0.5f, 1.0f );
	l_moving.Update( 0.5f, 1.0f );
	ExpectPosition( 3.5f, 0.0f, 0.0f );
	EXPECT_NEAR( 1.5f, m_pNode->GetScale()[0], 1e-6f );
	EXPECT_NEAR( 2.0f, m_pNode->GetScale()[2], 1e-6f );
	l_moving.Update( 1.0f, 1.0f );
	ExpectPosition( 4.0f, 0.0f, 0.0f );
	// After Reset the motion starts from the node's transform of that time.
	l_moving.Reset();
	l_moving.Update( 0.5f, 1.0f );
	ExpectPosition( 4.5f, 0.0f, 0.0f );
}

TEST_F( Animation, ObjectWithoutNodeIsSkipped )
{
	std::shared_ptr< Geometry > l_pLoose = std::make_shared< Geometry >( m_pScene.get(), nullptr, nullptr, "Loose" );
	Anim l_animation( m_pScene.get(), "Loose" );
	l_animation.AddKeyFrame( 0.0f, 1.0f )->AddMovingObject( l_pLoose, P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 0.0f ), ZTurn( 90.0f ) );
	l_animation.Play();
	l_animation.Update( 0.5f );
	l_animation.Update( 1.0f );
	EXPECT_EQ( Anim::eStopped, l_animation.GetState() );
	ExpectPosition( 0.0f, 0.0f, 0.0f );
}

// The same animation updated in 10 and in 100 steps, and in uneven steps, ends at the same transform.
TEST_F( Animation, TransformDoesNotDependOnTheNumberOfSteps )
{
	std::vector< std::vector< float > > l_runs;
	l_runs.push_back( std::vector< float >( 10, 0.175f ) );
	l_runs.push_back( std::vector< float >( 100, 0.0175f ) );
	l_runs.push_back( { 0.01f, 0.9f, 0.04f, 0.3f, 0.5f } );
	std::vector< P3 > l_positions;
	std::vector< Quaternion > l_orientations;

	for ( std::vector< float > const & l_steps : l_runs )
	{
		m_pNode->SetPosition( 0.0f, 0.0f, 0.0f );
		m_pNode->SetOrientation( Quaternion() );
		std::shared_ptr< Anim > l_pAnimation = TwoSteps();
		l_pAnimation->Play();

		for ( float l_fStep : l_steps )
		{
			l_pAnimation->Update( l_fStep );
		}

		EXPECT_NEAR( 1.75f, l_pAnimation->GetTime(), 1e-4f );
		l_positions.push_back( m_pNode->GetPosition() );
		l_orientations.push_back( m_pNode->GetOrientation() );
	}

	for ( size_t i = 0; i < l_runs.size(); ++i )
	{
		SCOPED_TRACE( l_runs[i].size() );
		EXPECT_NEAR( 1.0f, l_positions[i][0], 1e-4f );
		EXPECT_NEAR( 1.5f, l_positions[i][1], 1e-4f );
		EXPECT_NEAR( 0.0f, l_positions[i][2], 1e-4f );
		EXPECT_NEAR( 1.0f, std::abs( l_orientations[i].Dot( ZTurn( 90.0f ) ) ), 1e-5f );
	}

	// And halfway through the first key frame.
	for ( int l_iSteps : { 10, 100 } )
	{
		SCOPED_TRACE( l_iSteps );
		m_pNode->SetPosition( 0.0f, 0.0f, 0.0f );
		m_pNode->SetOrientation( Quaternion() );
		std::shared_ptr< Anim > l_pAnimation = TwoSteps();
		l_pAnimation->Play();

		for ( int i = 0; i < l_iSteps; ++i )
		{
			l_pAnimation->Update( 0.5f / float( l_iSteps ) );
		}

		ExpectPosition( 0.5f, 0.0f, 0.0f, 1e-4f );
		ExpectOrientation( ZTurn( 45.0f ), 1e-4f );
	}
}

TEST_F( Animation, KeyFrameTable )
{
	Anim l_animation( m_pScene.get(), "Table" );
	EXPECT_TRUE( l_animation.AddKeyFrame( 0.0f, 2.0f ) );
	EXPECT_FLOAT_EQ( 2.0f, l_animation.GetLength() );
	// A start time already used: refused, the length unchanged.
	EXPECT_FALSE( l_animation.AddKeyFrame( 0.0f, 5.0f ) );
	EXPECT_FLOAT_EQ( 2.0f, l_animation.GetLength() );
	EXPECT_TRUE( l_animation.AddKeyFrame( 2.0f, 4.0f ) );
	EXPECT_FLOAT_EQ( 4.0f, l_animation.GetLength() );
	// An earlier end keeps the length.
	EXPECT_TRUE( l_animation.AddKeyFrame( 3.0f, 3.5f ) );
	EXPECT_FLOAT_EQ( 4.0f, l_animation.GetLength() );
	// Times that are not numbers would break the table's order.
	EXPECT_FALSE( l_animation.AddKeyFrame( std::nanf( "" ), 1.0f ) );
	EXPECT_FALSE( l_animation.AddKeyFrame( 1.0f, INFINITY ) );
	EXPECT_EQ( 3u, l_animation.GetKeyFrames().size() );

	// Removing the current key frame makes the next one current.
	l_animation.Play();
	l_animation.Update( 2.5f );
	EXPECT_FLOAT_EQ( 2.0f, l_animation.GetCurrentKeyFrame()->GetFrom() );
	l_animation.RemoveKeyFrame( 2.0f );
	EXPECT_FLOAT_EQ( 3.0f, l_animation.GetCurrentKeyFrame()->GetFrom() );
	l_animation.RemoveKeyFrame( 7.0f );
	EXPECT_EQ( 2u, l_animation.GetKeyFrames().size() );
}

// A copy shares the key frames, and its current key frame lives in its own table.
TEST_F( Animation, CopyKeepsItsOwnCurrentKeyFrame )
{
	std::shared_ptr< Anim > l_pAnimation = TwoSteps();
	l_pAnimation->Play();
	l_pAnimation->Update( 1.5f );
	Anim l_copy( *l_pAnimation );
	EXPECT_EQ( l_pAnimation->GetCurrentKeyFrame(), l_copy.GetCurrentKeyFrame() );
	l_pAnimation->RemoveKeyFrame( 1.0f );
	l_pAnimation->RemoveKeyFrame( 0.0f );
	ASSERT_TRUE( l_copy.GetCurrentKeyFrame() );
	EXPECT_FLOAT_EQ( 1.0f, l_copy.GetCurrentKeyFrame()->GetFrom() );
	l_copy.Update( 0.25f );
	EXPECT_FLOAT_EQ( 1.75f, l_copy.GetTime() );
	Anim l_assigned( m_pScene.get(), "Other" );
	l_assigned = l_copy;
	EXPECT_EQ( l_copy.GetCurrentKeyFrame(), l_assigned.GetCurrentKeyFrame() );
	EXPECT_EQ( "Walk", l_assigned.GetName() );
}

// A key frame's copy has moving objects of its own with the same motion.
TEST_F( Animation, KeyFrameCopy )
{
	KeyFrame l_keyFrame( m_pScene.get(), 1.0f, 3.0f );
	EXPECT_TRUE( l_keyFrame.AddMovingObject( m_pGeometry, P3( 1.0f, 2.0f, 3.0f ), P3( 0.0f, 0.0f, 0.0f ), ZTurn( 20.0f ) ) );
	EXPECT_FALSE( l_keyFrame.AddMovingObject( m_pGeometry, P3( 9.0f, 9.0f, 9.0f ), P3( 0.0f, 0.0f, 0.0f ), Quaternion() ) );
	EXPECT_FALSE( l_keyFrame.AddMovingObject( nullptr, P3( 9.0f, 9.0f, 9.0f ), P3( 0.0f, 0.0f, 0.0f ), Quaternion() ) );
	KeyFrame l_copy( l_keyFrame );
	EXPECT_FLOAT_EQ( 1.0f, l_copy.GetFrom() );
	EXPECT_FLOAT_EQ( 3.0f, l_copy.GetTo() );
	ASSERT_TRUE( l_copy.GetMovingObject( "Geo" ) );
	EXPECT_NE( l_keyFrame.GetMovingObject( "Geo" ), l_copy.GetMovingObject( "Geo" ) );
	EXPECT_EQ( P3( 1.0f, 2.0f, 3.0f ), l_copy.GetMovingObject( "Geo" )->GetTranslate() );
	EXPECT_FLOAT_EQ( -0.5f, l_copy.GetPercent( 0.0f ) );
	l_copy.RemoveMovingObject( "Geo" );
	EXPECT_TRUE( l_copy.GetMovingObjects().empty() );
	EXPECT_EQ( 1u, l_keyFrame.GetMovingObjects().size() );
}

// The interpolators: a line held at both ends, and a rotation that composes with its current value.
TEST_F( Animation, Interpolators )
{
	Trivet3D::VertexLinearInterpolator l_line( P3( 0.0f, 2.0f, 0.0f ), P3( 4.0f, 2.0f, -8.0f ) );
	EXPECT_EQ( P3( 0.0f, 2.0f, 0.0f ), l_line.Interpolate( -1.0f ) );
	EXPECT_EQ( P3( 1.0f, 2.0f, -2.0f ), l_line.Interpolate( 0.25f ) );
	EXPECT_EQ( P3( 4.0f, 2.0f, -8.0f ), l_line.Interpolate( 3.0f ) );
	EXPECT_EQ( P3( 4.0f, 2.0f, -8.0f ), l_line.GetCurrent() );

	// At t = 0 the current rotation stays the source; each call composes with the current value.
	Trivet3D::QuaternionLinearInterpolator l_turn( ZTurn( 10.0f ), ZTurn( 60.0f ) );
	EXPECT_NEAR( 1.0f, std::abs( l_turn.Interpolate( 0.0f ).Dot( ZTurn( 10.0f ) ) ), 1e-6f );
	Quaternion const l_once = l_turn.Interpolate( 1.0f );
	Quaternion const l_twice = l_turn.Interpolate( 1.0f );
	EXPECT_NEAR( 1.0f, l_twice.GetMagnitude(), 1e-6f );
	EXPECT_LT( std::abs( l_once.Dot( l_twice ) ), 1.0f - 1e-4f );
}
