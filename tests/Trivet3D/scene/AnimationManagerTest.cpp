/*
 * Exercises the animation manager from creating groups through timed updates to its text form and
 * its binary form, which is saved, loaded back and fed with broken input. FillOneGroup builds one
 * group in memory and OneGroupBytes spells out the same content as bytes, so the two have to
 * change together. LoadBytes puts such bytes into a temporary file and loads them into a manager
 * the test supplies. Names in the bytes are looked up in that manager's scene, so "Geo" must exist
 * there for a load to succeed. Refused input is told apart by the exact text of the logged
 * messages.
 */
#include "Trivet3D/scene/AnimatedObject.h"
#include "Trivet3D/scene/AnimatedObjectGroup.h"
#include "Trivet3D/scene/Animation.h"
#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/KeyFrame.h"
#include "Trivet3D/scene/MovingObject.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using Trivet3D::AnimatedObjectGroup;
using Trivet3D::AnimatedObjectGroupPtr;
using Trivet3D::Animation;
using Trivet3D::Geometry;
using Trivet3D::KeyFrame;
using Trivet3D::MovingObject;
using Trivet3D::Scene;
using Trivet3D::SceneNode;
using Trivet::Utils::File;
using Trivet::Utils::Path;
typedef Trivet::Math::Point< float, 3 > P3;
typedef Trivet::Math::Quaternion Quat;

namespace
{
	//! Little-endian fields, as the binary form lays them out.
	class Bytes
	{
	public:
		// Takes the lowest byte first by shifting, so the result does not depend on the host's
		// byte order: 500 is 0x1F4 and becomes F4 01 00 00. Returning the object lets the fields
		// be chained in record order.
		Bytes & U32( uint32_t p_uiValue )
		{
			for ( int i = 0; i < 4; ++i )
			{
				m_strBytes.push_back( char( ( p_uiValue >> ( 8 * i ) ) & 0xFF ) );
			}

			return *this;
		}

		Bytes & F32( float p_fValue )
		{
			// Copies the bits instead of converting the value, so 1.0f goes in as 0x3F800000,
			// stored as 00 00 80 3F. This also carries a NaN through, which the refusal cases
			// need.
			uint32_t l_uiBits;
			std::memcpy( &l_uiBits, &p_fValue, 4 );
			return U32( l_uiBits );
		}

		Bytes & U8( uint8_t p_uiValue )
		{
			m_strBytes.push_back( char( p_uiValue ) );
			return *this;
		}

		Bytes & Str( std::string const & p_strText )
		{
			// The length comes first and no terminator follows: "Geo" takes seven bytes, 03 00 00
			// 00 and then its three letters.
			U32( uint32_t( p_strText.size() ) );
			m_strBytes += p_strText;
			return *this;
		}

		std::string const & Get()const { return m_strBytes; }

	private:
		std::string m_strBytes;
	};

	//! A scene with the geometry "Geo" on the node "Node", and its animation manager.
	class AnimationManager : public ::testing::Test
	{
	protected:
		// The manager takes a raw pointer to the scene. Members are initialised in the order of
		// their declaration, so m_pScene has to stay declared before m_pManager; the manager is
		// then also destroyed first.
		AnimationManager()
			: m_pScene( MakeScene( true ) )
			, m_pManager( std::make_unique< Trivet3D::AnimationManager >( m_pScene.get() ) )
		{
		}

		// Static, because the constructor calls it while the members are still being initialised.
		// Without the geometry the scene keeps its node, but a lookup of "Geo" finds nothing.
		static std::shared_ptr< Scene > MakeScene( bool p_bWithGeometry )
		{
			std::shared_ptr< Scene > l_pReturn = std::make_shared< Scene >( nullptr, "AnimationScene" );
			std::shared_ptr< SceneNode > l_pNode = l_pReturn->CreateSceneNode( "Node" );

			if ( p_bWithGeometry )
			{
				l_pReturn->AddGeometry( std::make_shared< Geometry >( l_pReturn.get(), nullptr, l_pNode, "Geo" ) );
			}

			return l_pReturn;
		}

		//! Group1 with the animation Walk (one key frame [0, 1] moving Geo) and the animated object Geo.
		void FillOneGroup()
		{
			// The name must still be free. For a taken one the manager gives null and the calls
			// below would go through it, so a test may call this once at most.
			AnimatedObjectGroupPtr l_pGroup = m_pManager->CreateAnimatedObjectGroup( "Group1" );
			std::shared_ptr< Animation > l_pWalk = std::make_shared< Animation >( m_pScene.get(), "Walk" );
			// Scale, weight and length all have different values, so two of them swapped in the
			// saved record would show.
			l_pWalk->SetScale( 2.0f );
			l_pWalk->SetWeight( 0.5f );
			l_pWalk->SetLooped( true );
			// The animation's length is not set anywhere. It follows from this key frame's end and
			// is saved as 1.0.
			l_pWalk->AddKeyFrame( 0.0f, 1.0f )->AddMovingObject( m_pScene->GetGeometry( "Geo" ), P3( 1.0f, 2.0f, 3.0f ), P3( 4.0f, 5.0f, 6.0f ), Quat() );
			l_pGroup->AddAnimation( l_pWalk );
			l_pGroup->AddObject( m_pScene->GetGeometry( "Geo" ) );
		}

		//! The bytes FillOneGroup's content saves to, in the record order of the binary form.
		static Bytes OneGroupBytes( float p_fTo = 1.0f )
		{
			Bytes l_bytes;
			// After the group's count and name come the animation's count and name, length,
			// weight, scale, looped byte and key-frame count. The key frame holds its
			// moving-object count, then name, translation, scale and four rotation floats, and
			// last its end before its start. The group closes with the count and names of its
			// animated objects.
			l_bytes.U32( 1 ).Str( "Group1" )
				.U32( 1 ).Str( "Walk" ).F32( 1.0f ).F32( 0.5f ).F32( 2.0f ).U8( 1 ).U32( 1 )
				.U32( 1 ).Str( "Geo" ).F32( 1.0f ).F32( 2.0f ).F32( 3.0f ).F32( 4.0f ).F32( 5.0f ).F32( 6.0f )
				.F32( 0.0f ).F32( 0.0f ).F32( 0.0f ).F32( 1.0f )
				.F32( p_fTo ).F32( 0.0f )
				.U32( 1 ).Str( "Geo" );
			return l_bytes;
		}

		bool LoadBytes( Trivet3D::AnimationManager & p_manager, std::string const & p_strBytes )
		{
			std::string l_strPath = m_folder.Write( "load.tanm", p_strBytes );
			// Binary mode matters, since text mode on Windows would alter bytes within counts and
			// floats that happen to look like line ends.
			File l_file( Path( l_strPath.c_str() ), File::eRead | File::eBinary );
			return p_manager.Load( l_file );
		}

		//! Whether one logged message is exactly the text.
		bool Logged( std::string const & p_strMessage )const
		{
			for ( std::string const & l_strLine : m_log.Messages() )
			{
				// Compares whole messages, so a changed count or name within a text makes the
				// check fail.
				if ( l_strLine == p_strMessage )
				{
					return true;
				}
			}

			return false;
		}

	protected:
		TrivetTest::TempFolder m_folder;
		TrivetTest::LogCapture m_log;
		std::shared_ptr< Scene > m_pScene;
		std::unique_ptr< Trivet3D::AnimationManager > m_pManager;
	};
}

TEST_F( AnimationManager, CreateAnimatedObjectGroup )
{
	AnimatedObjectGroupPtr l_pGroup = m_pManager->CreateAnimatedObjectGroup( "Group1" );
	ASSERT_TRUE( l_pGroup );
	EXPECT_EQ( "Group1", l_pGroup->GetName() );
	EXPECT_EQ( l_pGroup, m_pManager->GetElementByName( "Group1" ) );
	// A taken name gives null and leaves the first group in place, as the count of one shows.
	EXPECT_FALSE( m_pManager->CreateAnimatedObjectGroup( "Group1" ) );
	EXPECT_EQ( 1u, m_pManager->GetElementCount() );
	EXPECT_TRUE( Logged( "AnimatedObjectGroup Group1 added" ) );
	EXPECT_TRUE( Logged( "***WARNING*** Can't add AnimatedObjectGroup Group1" ) );
}

// Update advances every animation of every group by the given time, or by the timer's.
TEST_F( AnimationManager, Update )
{
	FillOneGroup();
	AnimatedObjectGroupPtr l_pGroup2 = m_pManager->CreateAnimatedObjectGroup( "Group2" );
	std::shared_ptr< Animation > l_pRun = std::make_shared< Animation >( m_pScene.get(), "Run" );
	l_pRun->AddKeyFrame( 0.0f, 10.0f );
	EXPECT_TRUE( l_pGroup2->AddAnimation( l_pRun ) );
	// A second animation of the same name is refused even though it is another object.
	EXPECT_FALSE( l_pGroup2->AddAnimation( std::make_shared< Animation >( m_pScene.get(), "Run" ) ) );
	EXPECT_FALSE( l_pGroup2->AddAnimation( nullptr ) );
	std::shared_ptr< Animation > l_pWalk = m_pManager->GetElementByName( "Group1" )->GetAnimation( "Walk" );

	m_pManager->Update( 0.25f );
	// Nothing has been started yet, so the passing time leaves Walk at zero.
	EXPECT_FLOAT_EQ( 0.0f, l_pWalk->GetTime() );
	m_pManager->GetElementByName( "Group1" )->StartAllAnimations();
	l_pGroup2->StartAnimation( "Run" );
	// No animation has this name. The call must return normally and leave Run going.
	l_pGroup2->StartAnimation( "Absent" );
	m_pManager->Update( 0.25f );
	EXPECT_FLOAT_EQ( 0.25f, m_pManager->GetElapsed() );
	// Walk runs at scale 2, so 0.25 becomes 0.5. Run has no scale set and advances by the plain
	// 0.25.
	EXPECT_FLOAT_EQ( 0.5f, l_pWalk->GetTime() );
	EXPECT_FLOAT_EQ( 0.25f, l_pRun->GetTime() );
	P3 const & l_position = m_pScene->GetNode( "Node" )->GetPosition();
	// Half of the key frame [0, 1] has passed, which fits half of its x translation of 1.0. The
	// movement is read from the node that carries Geo.
	EXPECT_NEAR( 0.5f, l_position[0], 1e-6f );

	// Paused before the timed update, whose real duration is unknown, so that Run can be expected
	// at exactly 0.25 afterwards.
	l_pGroup2->PauseAnimation( "Run" );
	m_pManager->Update();
	// The timer's value cannot be foretold, so only a wide range is checked.
	EXPECT_GE( m_pManager->GetElapsed(), 0.0f );
	EXPECT_LT( m_pManager->GetElapsed(), 60.0f );
	EXPECT_EQ( Animation::ePaused, l_pRun->GetState() );
	EXPECT_FLOAT_EQ( 0.25f, l_pRun->GetTime() );
	m_pManager->GetElementByName( "Group1" )->StopAllAnimations();
	EXPECT_EQ( Animation::eStopped, l_pWalk->GetState() );
	l_pGroup2->StopAnimation( "Run" );
	// Stopping puts the time back to zero, whereas pausing kept it.
	EXPECT_FLOAT_EQ( 0.0f, l_pRun->GetTime() );
}

TEST_F( AnimationManager, AddObject )
{
	AnimatedObjectGroupPtr l_pGroup = m_pManager->CreateAnimatedObjectGroup( "Group1" );
	std::shared_ptr< Geometry > l_pGeometry = m_pScene->GetGeometry( "Geo" );
	Trivet3D::AnimatedObjectPtr l_pObject = l_pGroup->AddObject( l_pGeometry );
	ASSERT_TRUE( l_pObject );
	EXPECT_EQ( l_pGeometry, l_pObject->GetObjectA() );
	// Compares addresses: the object refers to the group's own animations, not to a copy of them.
	EXPECT_EQ( &l_pGroup->GetAnimations(), l_pObject->GetAnimations() );
	EXPECT_FALSE( l_pGroup->AddObject( l_pGeometry ) );
	EXPECT_FALSE( l_pGroup->AddObject( nullptr ) );
	EXPECT_EQ( 1u, l_pGroup->GetObjects().size() );
}

TEST_F( AnimationManager, WriteText )
{
	FillOneGroup();
	// Added after Walk but expected before it in the text, which shows that the animations are
	// written in name order.
	m_pManager->GetElementByName( "Group1" )->AddAnimation( std::make_shared< Animation >( m_pScene.get(), "Jump" ) );
	m_pManager->CreateAnimatedObjectGroup( "Group2" );
	std::string l_strPath = m_folder.File( "groups.tscn" );
	{
		// The inner block ends the file's life before ReadAll opens the same path, so that nothing
		// is left in a write buffer.
		File l_file( Path( l_strPath.c_str() ), File::eWrite );
		EXPECT_TRUE( m_pManager->Write( l_file ) );
	}
	// The text form gives names only. Key frames, weight and scale do not appear in it, and an
	// empty group still gets its braces.
	EXPECT_EQ( "animated_object_group Group1\n{\n\tanimation Jump\n\tanimation Walk\n\tanimated_object Geo\n}\n\n"
		"animated_object_group Group2\n{\n}\n\n", TrivetTest::TempFolder::ReadAll( l_strPath ) );

	// A file opened for reading takes no text: the writer reports it.
	File l_readOnly( Path( l_strPath.c_str() ), File::eRead );
	EXPECT_FALSE( m_pManager->Write( l_readOnly ) );
	Trivet3D::AnimatedObjectGroup l_group( m_pScene.get(), nullptr, "G" );
	EXPECT_FALSE( l_group.Read( l_readOnly ) );
}

// The binary form, field by field, and what it loads back to.
TEST_F( AnimationManager, SaveAndLoad )
{
	FillOneGroup();
	std::string l_strPath = m_folder.File( "groups.tanm" );
	{
		File l_file( Path( l_strPath.c_str() ), File::eWrite | File::eBinary );
		EXPECT_TRUE( m_pManager->Save( l_file ) );
	}
	// Checked against bytes put together by hand. A save and load compared only with each other
	// could share a mistake in the layout and still agree.
	EXPECT_EQ( OneGroupBytes().Get(), TrivetTest::TempFolder::ReadAll( l_strPath ) );

	// A second manager over the same scene may hold its own "Group1", as names need to be unique
	// within one manager only.
	Trivet3D::AnimationManager l_loaded( m_pScene.get() );
	ASSERT_TRUE( LoadBytes( l_loaded, OneGroupBytes().Get() ) );
	AnimatedObjectGroupPtr l_pGroup = l_loaded.GetElementByName( "Group1" );
	ASSERT_TRUE( l_pGroup );
	std::shared_ptr< Animation > l_pWalk = l_pGroup->GetAnimation( "Walk" );
	ASSERT_TRUE( l_pWalk );
	EXPECT_FLOAT_EQ( 1.0f, l_pWalk->GetLength() );
	EXPECT_FLOAT_EQ( 0.5f, l_pWalk->GetWeight() );
	EXPECT_FLOAT_EQ( 2.0f, l_pWalk->GetScale() );
	EXPECT_TRUE( l_pWalk->IsLooped() );
	// The record has no field for the state, so a loaded animation starts out stopped.
	EXPECT_EQ( Animation::eStopped, l_pWalk->GetState() );
	ASSERT_EQ( 1u, l_pWalk->GetKeyFrames().size() );
	std::shared_ptr< KeyFrame > l_pKeyFrame = l_pWalk->GetKeyFrames().begin()->second;
	EXPECT_FLOAT_EQ( 0.0f, l_pKeyFrame->GetFrom() );
	EXPECT_FLOAT_EQ( 1.0f, l_pKeyFrame->GetTo() );
	std::shared_ptr< MovingObject > l_pMoving = l_pKeyFrame->GetMovingObject( "Geo" );
	ASSERT_TRUE( l_pMoving );
	EXPECT_EQ( m_pScene->GetGeometry( "Geo" ), l_pMoving->GetObjectA() );
	EXPECT_EQ( P3( 1.0f, 2.0f, 3.0f ), l_pMoving->GetTranslate() );
	EXPECT_EQ( P3( 4.0f, 5.0f, 6.0f ), l_pMoving->GetScale() );
	// The dot product of two equal unit quaternions is 1, so this compares the whole rotation in
	// one number.
	EXPECT_FLOAT_EQ( 1.0f, l_pMoving->GetRotate().Dot( Quat() ) );
	ASSERT_EQ( 1u, l_pGroup->GetObjects().size() );
	EXPECT_EQ( m_pScene->GetGeometry( "Geo" ), l_pGroup->GetObjects().begin()->second->GetObjectA() );

	// Saved again, the same bytes.
	std::string l_strAgain = m_folder.File( "again.tanm" );
	{
		File l_file( Path( l_strAgain.c_str() ), File::eWrite | File::eBinary );
		EXPECT_TRUE( l_loaded.Save( l_file ) );
	}
	EXPECT_EQ( OneGroupBytes().Get(), TrivetTest::TempFolder::ReadAll( l_strAgain ) );
}

TEST_F( AnimationManager, LoadEmptyAndDuplicates )
{
	Trivet3D::AnimationManager l_empty( m_pScene.get() );
	// Four zero bytes are a complete file with no groups, not a cut one.
	EXPECT_TRUE( LoadBytes( l_empty, Bytes().U32( 0 ).Get() ) );
	EXPECT_EQ( 0u, l_empty.GetElementCount() );

	// A second group of a taken name is dropped; loading goes on.
	Bytes l_twice;
	// The first G is empty and the second holds animation A, so the animations tell which one was
	// kept. The second record must still be read to its end, or H would be sought at the wrong
	// place.
	l_twice.U32( 3 )
		.Str( "G" ).U32( 0 ).U32( 0 )
		.Str( "G" ).U32( 1 ).Str( "A" ).F32( 0.0f ).F32( 1.0f ).F32( 1.0f ).U8( 0 ).U32( 0 ).U32( 0 )
		.Str( "H" ).U32( 0 ).U32( 0 );
	Trivet3D::AnimationManager l_manager( m_pScene.get() );
	EXPECT_TRUE( LoadBytes( l_manager, l_twice.Get() ) );
	EXPECT_EQ( 2u, l_manager.GetElementCount() );
	EXPECT_TRUE( l_manager.GetElementByName( "G" )->GetAnimations().empty() );
	EXPECT_TRUE( l_manager.GetElementByName( "H" ) );
}

// Every cut of a valid file fails cleanly, and so do corrupt records, each with its message.
TEST_F( AnimationManager, LoadRefusesBadFiles )
{
	std::string const l_strGood = OneGroupBytes().Get();

	// Runs from zero bytes up to one short of the whole. The full length is left out because it
	// loads.
	for ( size_t l_uiLength = 0; l_uiLength < l_strGood.size(); ++l_uiLength )
	{
		SCOPED_TRACE( l_uiLength );
		// A new manager for each length, so that a group kept from an earlier partial load cannot
		// clash with the next one's name.
		Trivet3D::AnimationManager l_manager( m_pScene.get() );
		EXPECT_FALSE( LoadBytes( l_manager, l_strGood.substr( 0, l_uiLength ) ) );
	}

	struct Case
	{
		char const * m_szName;
		std::string m_strBytes;
		char const * m_szMessage;
	};

	// The NaN lands in the key frame's end time, while all counts and names stay valid.
	std::string l_strNanTime = OneGroupBytes( std::numeric_limits< float >::quiet_NaN() ).Get();
	// Each case is well formed up to one bad field, so the message shows which record refused it.
	// With 7 animated objects announced, for example, the file ends right after the count. The 99
	// moving objects are followed by just twelve bytes. An infinite speed is reported in the same
	// words as a NaN would be.
	Case const l_cases[] =
	{
		{ "absurd group count", Bytes().U32( 0xFFFFFFFFu ).Get(), "***ERROR*** AnimationManager :: Load - 4294967295 groups announced, more than the file holds" },
		{ "absurd animation count", Bytes().U32( 1 ).Str( "G" ).U32( 1000000 ).U32( 0 ).Get(), "***ERROR*** AnimatedObjectGroup :: Load - [G]: 1000000 animations announced, more than the file holds" },
		{ "absurd object count", Bytes().U32( 1 ).Str( "G" ).U32( 0 ).U32( 7 ).Get(), "***ERROR*** AnimatedObjectGroup :: Load - [G]: 7 animated objects announced, more than the file holds" },
		{ "absurd key-frame count", Bytes().U32( 1 ).Str( "G" ).U32( 1 ).Str( "A" ).F32( 0.0f ).F32( 1.0f ).F32( 1.0f ).U8( 0 ).U32( 500 ).U32( 0 ).Get(), "***ERROR*** Animation :: Load - [A]: 500 key frames announced, more than the file holds" },
		{ "absurd moving-object count", Bytes().U32( 1 ).Str( "G" ).U32( 1 ).Str( "A" ).F32( 0.0f ).F32( 1.0f ).F32( 1.0f ).U8( 0 ).U32( 1 ).U32( 99 ).F32( 1.0f ).F32( 0.0f ).U32( 0 ).Get(), "***ERROR*** KeyFrame :: Load - 99 moving objects announced, more than the file holds" },
		{ "time not a number", l_strNanTime, "***ERROR*** KeyFrame :: Load - The key frame's times are not numbers" },
		{ "speed not a number", Bytes().U32( 1 ).Str( "G" ).U32( 1 ).Str( "A" ).F32( 0.0f ).F32( 1.0f ).F32( INFINITY ).U8( 0 ).U32( 0 ).U32( 0 ).Get(), "***ERROR*** Animation :: Load - [A]: length, weight or speed is not a number" },
		{ "unknown animated object", Bytes().U32( 1 ).Str( "G" ).U32( 0 ).U32( 1 ).Str( "Nobody" ).Get(), "***ERROR*** AnimatedObject :: Load - No geometry named [Nobody]" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// Without this, a message left by an earlier case could satisfy the check for this one.
		m_log.Clear();
		Trivet3D::AnimationManager l_manager( m_pScene.get() );
		EXPECT_FALSE( LoadBytes( l_manager, l_case.m_strBytes ) );
		EXPECT_TRUE( Logged( l_case.m_szMessage ) );
	}

	// Moving objects and animated objects are looked up among the scene's geometries.
	std::shared_ptr< Scene > l_pBare = MakeScene( false );
	Trivet3D::AnimationManager l_manager( l_pBare.get() );
	m_log.Clear();
	// The same bytes load in the fixture's scene. Animations stand before animated objects in a
	// group, so the missing geometry is first noticed by the moving object, and the message is its
	// own.
	EXPECT_FALSE( LoadBytes( l_manager, l_strGood ) );
	EXPECT_TRUE( Logged( "***ERROR*** MovingObject :: Load - No geometry named [Geo]" ) );
}
