/*
 * Checks scene nodes from three sides: their transforms, their place in the tree and the objects
 * hung on them. The expected transforms are rebuilt with GLM and compared within a small
 * tolerance, while a tree walk is observed through spies on the pipeline's matrix stack. The
 * hierarchy tests look at both ends of a link, parent and child, after each move, refusal, rename
 * or destruction. Refused operations are also matched against the log, which is cleared just
 * before the step under test so that the comparison covers that step alone.
 */
#include "SceneFixture.h"

#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/MathConstants.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>

using Trivet3D::Geometry;
using Trivet3D::GeometryPtr;
using Trivet3D::Light;
using Trivet3D::Pipeline;
using Trivet3D::PointLight;
using Trivet3D::SceneNodePtr;
using Trivet3D::eTriangles;
using Trivet::String;
using Trivet::Math::Angle;
using Trivet::Math::Point;
using Trivet::Math::Quaternion;
using Trivet::Math::HalfPi;

namespace
{
	// Goes in front of the expected text of refusals logged as warnings. The message for detaching
	// an unknown child is compared without it.
	std::string const Warning = "***WARNING*** ";

	glm::quat ToGlm( Quaternion const & p_q )
	{
		// The engine keeps x, y, z, w at indices 0 to 3, but this GLM constructor takes w first.
		// The engine's identity (0, 0, 0, 1) becomes glm::quat( 1, 0, 0, 0 ).
		return glm::quat( p_q[3], p_q[0], p_q[1], p_q[2] );
	}

	//! The node's matrix as GLM builds it: translate, rotate by the conjugate (the engine's rows are GL's
	//! columns), scale.
	glm::mat4 NodeMatrix( Trivet3D::SceneNode const & p_node )
	{
		// Reads the node's local values, so the result has to be multiplied by the parents'
		// matrices to give a world matrix.
		Point< float, 3 > const & l_p = p_node.GetPosition();
		Point< float, 3 > const & l_s = p_node.GetScale();
		return glm::translate( glm::mat4( 1.0f ), glm::vec3( l_p[0], l_p[1], l_p[2] ) )
			* glm::mat4_cast( glm::conjugate( ToGlm( p_node.GetOrientation() ) ) )
			* glm::scale( glm::mat4( 1.0f ), glm::vec3( l_s[0], l_s[1], l_s[2] ) );
	}

	::testing::AssertionResult SamePoint( Point< float, 3 > const & p_point, glm::vec3 const & p_expected )
	{
		for ( uint32_t i = 0; i < 3; ++i )
		{
			// The tolerance is absolute and applies to each component by itself.
			if ( std::abs( p_point[i] - p_expected[int( i )] ) > 1.0e-5f )
			{
				return ::testing::AssertionFailure() << "(" << p_point[0] << ", " << p_point[1] << ", " << p_point[2] << ") instead of (" << p_expected.x << ", " << p_expected.y << ", " << p_expected.z << ")";
			}
		}

		return ::testing::AssertionSuccess();
	}

	::testing::AssertionResult SameRotation( Quaternion const & p_q, glm::quat const & p_expected )
	{
		// For two unit quaternions the dot product is the cosine of half the angle between the
		// rotations, so its size is 1 when they agree. A quarter turn of difference gives about
		// 0.707 and fails. A quaternion that is not of unit length generally fails too, so this
		// also checks normalisation.
		glm::quat l_actual = ToGlm( p_q );

		// q and -q are the same rotation.
		if ( std::abs( std::abs( glm::dot( l_actual, p_expected ) ) - 1.0f ) > 1.0e-5f )
		{
			return ::testing::AssertionFailure() << "(" << p_q[0] << ", " << p_q[1] << ", " << p_q[2] << ", " << p_q[3] << ") instead of (" << p_expected.x << ", " << p_expected.y << ", " << p_expected.z << ", " << p_expected.w << ")";
		}

		return ::testing::AssertionSuccess();
	}

	// Has the same name as the engine's class, which is why the tests write Trivet3D::SceneNode in
	// full when they mean the node type.
	class SceneNode : public TrivetTest::SceneFixture
	{
	protected:
		Trivet3D::SceneNode & Root() { return *m_pScene->GetRootNode(); }

		// With no parent given, the scene hangs the node under its root, and the tests on refused
		// moves rely on that.
		SceneNodePtr Create( String const & p_strName, Trivet3D::SceneNode * p_pParent = nullptr )
		{
			return m_pScene->CreateSceneNode( p_strName, p_pParent );
		}
	};

	// One row of the transform table: what to do to a new node, and the local position,
	// orientation and scale it must have afterwards.
	struct TransformCase
	{
		char const * m_szName;
		std::function< void( Trivet3D::SceneNode & ) > m_apply;
		glm::vec3 m_position;
		glm::quat m_orientation;
		glm::vec3 m_scale;
	};
}

TEST_F( SceneNode, ANodeWithoutANameIsNamedAfterTheCountOfNodes )
{
	// Read before the node exists, because the name uses the count from before the node adds
	// itself. With 5 nodes alive the name is "SceneNode_5" and the count becomes 6, then falls
	// back to 5 when the block ends.
	uint64_t l_uiCount = Trivet3D::SceneNode::Count;
	{
		Trivet3D::SceneNode l_node( m_pScene.get(), String() );
		EXPECT_EQ( "SceneNode_" + std::to_string( l_uiCount ), l_node.GetName() );
		EXPECT_EQ( l_uiCount + 1, Trivet3D::SceneNode::Count );
		// A node built directly hangs under nothing yet, so it is not displayable, unlike the
		// root.
		EXPECT_FALSE( l_node.IsDisplayable() );
	}
	EXPECT_EQ( l_uiCount, Trivet3D::SceneNode::Count );
	EXPECT_TRUE( Root().IsDisplayable() );
}

TEST_F( SceneNode, TransformsMatchGlm )
{
	glm::quat const l_identity( 1.0f, 0.0f, 0.0f, 0.0f );
	glm::quat const l_quarterYaw = glm::angleAxis( HalfPi, glm::vec3( 0.0f, 1.0f, 0.0f ) );
	// The raw numbers have a squared length of 0.95, so they are not a unit quaternion. The two
	// cases that use them hand the raw values to the node and expect this normalised one, so the
	// node has to normalise its input: without that the dot product would be about 0.975 and
	// SameRotation would fail.
	glm::quat const l_tilted = glm::normalize( glm::quat( 0.9f, 0.1f, -0.3f, 0.2f ) );
	// Translate and Scale add to the present value: 1 - 2 gives -1 in x for the second row, and a
	// unit scale plus 1 gives 2. Yaw, Pitch, Roll and Rotate multiply the new rotation on the
	// right of the old one, so pitch then roll is pitch * roll. The Set methods replace the value,
	// so the yaw of 1 before SetOrientation leaves no trace.
	std::vector< TransformCase > const l_cases =
	{
		{ "translate", []( Trivet3D::SceneNode & p_node ) { p_node.Translate( 1.0f, 2.0f, 3.0f ); }, { 1.0f, 2.0f, 3.0f }, l_identity, { 1.0f, 1.0f, 1.0f } },
		{ "translate twice", []( Trivet3D::SceneNode & p_node ) { p_node.Translate( 1.0f, 2.0f, 3.0f ); p_node.Translate( Point< float, 3 >( -2.0f, 0.5f, 0.0f ) ); }, { -1.0f, 2.5f, 3.0f }, l_identity, { 1.0f, 1.0f, 1.0f } },
		{ "scale adds", []( Trivet3D::SceneNode & p_node ) { p_node.Scale( 1.0f, 1.0f, 1.0f ); }, { 0.0f, 0.0f, 0.0f }, l_identity, { 2.0f, 2.0f, 2.0f } },
		{ "yaw a quarter turn", []( Trivet3D::SceneNode & p_node ) { p_node.Yaw( Angle( HalfPi ) ); }, { 0.0f, 0.0f, 0.0f }, l_quarterYaw, { 1.0f, 1.0f, 1.0f } },
		{ "yaw then identity", []( Trivet3D::SceneNode & p_node ) { p_node.Yaw( Angle( HalfPi ) ); p_node.Rotate( Quaternion::Identity ); }, { 0.0f, 0.0f, 0.0f }, l_quarterYaw, { 1.0f, 1.0f, 1.0f } },
		{ "pitch then roll", []( Trivet3D::SceneNode & p_node ) { p_node.Pitch( Angle( 0.4f ) ); p_node.Roll( Angle( -0.7f ) ); }, { 0.0f, 0.0f, 0.0f }, glm::angleAxis( 0.4f, glm::vec3( 1.0f, 0.0f, 0.0f ) ) * glm::angleAxis( -0.7f, glm::vec3( 0.0f, 0.0f, 1.0f ) ), { 1.0f, 1.0f, 1.0f } },
		{ "rotate by w x y z", []( Trivet3D::SceneNode & p_node ) { p_node.Rotate( 0.9f, 0.1f, -0.3f, 0.2f ); }, { 0.0f, 0.0f, 0.0f }, l_tilted, { 1.0f, 1.0f, 1.0f } },
		{ "set orientation", []( Trivet3D::SceneNode & p_node ) { p_node.Yaw( Angle( 1.0f ) ); p_node.SetOrientation( 0.9f, 0.1f, -0.3f, 0.2f ); }, { 0.0f, 0.0f, 0.0f }, l_tilted, { 1.0f, 1.0f, 1.0f } },
		{ "all three", []( Trivet3D::SceneNode & p_node ) { p_node.SetPosition( 4.0f, -1.0f, 2.5f ); p_node.SetOrientation( Point< float, 3 >( 1.0f, 1.0f, 0.0f ), Angle( 0.8f ) ); p_node.SetScale( 2.0f, 0.5f, 3.0f ); }, { 4.0f, -1.0f, 2.5f }, glm::angleAxis( 0.8f, glm::normalize( glm::vec3( 1.0f, 1.0f, 0.0f ) ) ), { 2.0f, 0.5f, 3.0f } },
	};

	for ( TransformCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// The nodes share one scene, so the case's text doubles as a distinct node name.
		SceneNodePtr l_pNode = Create( l_case.m_szName );
		l_case.m_apply( *l_pNode );
		EXPECT_TRUE( SamePoint( l_pNode->GetPosition(), l_case.m_position ) );
		EXPECT_TRUE( SameRotation( l_pNode->GetOrientation(), l_case.m_orientation ) );
		EXPECT_TRUE( SamePoint( l_pNode->GetScale(), l_case.m_scale ) );
		// Built from the table and not from the node's getters, so a wrong stored value cannot
		// hide by being wrong on both sides.
		glm::mat4 l_expected = glm::translate( glm::mat4( 1.0f ), l_case.m_position )
			* glm::mat4_cast( glm::conjugate( l_case.m_orientation ) )
			* glm::scale( glm::mat4( 1.0f ), l_case.m_scale );
		// GetRotationMatrix is held against the whole product, so it has to carry translation and
		// scale as well as rotation.
		EXPECT_TRUE( TrivetTest::SameMatrix( l_pNode->GetRotationMatrix(), l_expected ) );
	}
}

TEST_F( SceneNode, DerivedValuesComposeWithTheParentWhenAttachedAndWhenSet )
{
	// The parent gets its values before the child exists, so the first three checks show what
	// attaching alone composes. The later ones show what the child's setters compose.
	SceneNodePtr l_pParent = Create( "Parent" );
	l_pParent->SetPosition( 1.0f, 0.0f, 0.0f );
	l_pParent->SetScale( 2.0f, 2.0f, 2.0f );
	l_pParent->SetOrientation( Quaternion( Point< float, 3 >( 0.0f, 1.0f, 0.0f ), Angle( HalfPi ) ) );
	SceneNodePtr l_pChild = Create( "Child", l_pParent.get() );
	// The child still has a zero position, unit scale and identity orientation, so its derived
	// values equal the parent's.
	EXPECT_TRUE( SamePoint( l_pChild->GetDerivedPosition(), { 1.0f, 0.0f, 0.0f } ) );
	EXPECT_TRUE( SamePoint( l_pChild->GetDerivedScale(), { 2.0f, 2.0f, 2.0f } ) );
	EXPECT_TRUE( SameRotation( l_pChild->GetDerivedOrientation(), glm::angleAxis( HalfPi, glm::vec3( 0.0f, 1.0f, 0.0f ) ) ) );

	l_pChild->SetPosition( 0.0f, 2.0f, 0.0f );
	l_pChild->SetScale( 1.0f, 3.0f, 0.5f );
	l_pChild->SetOrientation( Quaternion( Point< float, 3 >( 1.0f, 0.0f, 0.0f ), Angle( 0.3f ) ) );
	// Positions are simply added: (1, 0, 0) + (0, 2, 0). The parent's scale of 2 does not enter,
	// as it would make y 4.
	EXPECT_TRUE( SamePoint( l_pChild->GetDerivedPosition(), { 1.0f, 2.0f, 0.0f } ) );
	// Scales multiply component by component: 2 * 1, 2 * 3 and 2 * 0.5.
	EXPECT_TRUE( SamePoint( l_pChild->GetDerivedScale(), { 2.0f, 6.0f, 1.0f } ) );
	// The parent's rotation stands on the left of the child's. The other order gives a different
	// rotation.
	EXPECT_TRUE( SameRotation( l_pChild->GetDerivedOrientation(), glm::angleAxis( HalfPi, glm::vec3( 0.0f, 1.0f, 0.0f ) ) * glm::angleAxis( 0.3f, glm::vec3( 1.0f, 0.0f, 0.0f ) ) ) );

	// Translate adds to the local position only.
	l_pChild->Translate( 5.0f, 5.0f, 5.0f );
	// The local position is (5, 7, 5) by now, yet the derived one stays as SetPosition left it.
	EXPECT_TRUE( SamePoint( l_pChild->GetDerivedPosition(), { 1.0f, 2.0f, 0.0f } ) );
}

TEST_F( SceneNode, RenderingTheTreeMultipliesTheMatricesDownTheChainAsGlmDoes )
{
	SceneNodePtr l_pA = Create( "A" );
	SceneNodePtr l_pB = Create( "B", l_pA.get() );
	SceneNodePtr l_pC = Create( "C", l_pB.get() );
	l_pA->SetPosition( 1.0f, 2.0f, 3.0f );
	l_pA->Yaw( Angle( 0.6f ) );
	l_pB->SetScale( 2.0f, 1.0f, 0.5f );
	l_pB->Pitch( Angle( -1.1f ) );
	l_pB->Translate( 0.0f, 4.0f, 0.0f );
	l_pC->SetOrientation( Point< float, 3 >( 1.0f, 2.0f, 3.0f ), Angle( 2.0f ) );
	l_pC->SetPosition( -3.0f, 0.0f, 1.0f );
	// Starts the model-view stack from identity, so the matrices popped during the walk are the
	// nodes' world matrices with no earlier view mixed in.
	Pipeline::MatrixMode( Pipeline::eModelView );
	Pipeline::LoadIdentity();
	// Installing the guard empties the recorded pops, so the list holds this one walk. The real
	// stack functions come back when the guard goes out of scope.
	TrivetTest::PipelineSpyGuard l_spy;
	Root().Render( eTriangles );

	// Pops come child first: C, B, A, then the root.
	std::vector< Pipeline::matrix_type > const & l_arrayPops = TrivetTest::PipelineSpy::Pops();
	ASSERT_EQ( 4u, l_arrayPops.size() );
	glm::mat4 l_a = NodeMatrix( *l_pA );
	// A child's matrix is multiplied on the right of its parent's, so B's own scale affects C but
	// not A.
	glm::mat4 l_b = l_a * NodeMatrix( *l_pB );
	EXPECT_TRUE( TrivetTest::SameMatrix( l_arrayPops[0], l_b * NodeMatrix( *l_pC ) ) );
	EXPECT_TRUE( TrivetTest::SameMatrix( l_arrayPops[1], l_b ) );
	EXPECT_TRUE( TrivetTest::SameMatrix( l_arrayPops[2], l_a ) );
	EXPECT_TRUE( TrivetTest::SameMatrix( l_arrayPops[3], glm::mat4( 1.0f ) ) );
	// Pushes and pops balance, leaving just the bottom matrix.
	EXPECT_EQ( 1u, Pipeline::GetStackSize( Pipeline::eModelView ) );
}

TEST_F( SceneNode, HiddenOrDetachedSubtreesAreNotDrawn )
{
	SceneNodePtr l_pA = Create( "A" );
	SceneNodePtr l_pB = Create( "B", l_pA.get() );
	SceneNodePtr l_pC = Create( "C", l_pB.get() );
	TrivetTest::PipelineSpyGuard l_spy;

	// Only A's link to the root is cut. B and C remain attached below it.
	l_pA->Detach();
	EXPECT_FALSE( l_pA->IsDisplayable() );
	// The flag goes down the whole subtree.
	EXPECT_FALSE( l_pC->IsDisplayable() );
	// C still has its parent B, so it is the flag inherited from A that must stop this direct
	// call.
	l_pC->Render( eTriangles );
	l_pA->Render( eTriangles );
	// A hidden node has to return before it touches the stack, so not even a balanced push and pop
	// is allowed.
	EXPECT_EQ( 0, TrivetTest::PipelineSpy::Pushes() );
	EXPECT_EQ( 0, TrivetTest::PipelineSpy::Mults() );

	l_pA->AttachTo( &Root() );
	EXPECT_TRUE( l_pC->IsDisplayable() );
	// Hiding B must also keep C out of the walk. The push counter was still 0 after the detached
	// renders, so the count below comes from this one walk.
	l_pB->SetVisible( false );
	Root().Render( eTriangles );
	// The root and A only.
	EXPECT_EQ( 2, TrivetTest::PipelineSpy::Pushes() );
}

TEST_F( SceneNode, HierarchyOperationsKeepParentsAndChildrenInStep )
{
	SceneNodePtr l_pA = Create( "A" );
	SceneNodePtr l_pB = Create( "B" );
	SceneNodePtr l_pChild = Create( "Child", l_pA.get() );
	SceneNodePtr l_pGrandChild = Create( "GrandChild", l_pChild.get() );

	EXPECT_TRUE( l_pA->HasChild( "Child" ) );
	// HasChild searches the whole subtree, whereas GetChild below answers for direct children
	// only.
	EXPECT_TRUE( l_pA->HasChild( "GrandChild" ) );
	EXPECT_EQ( l_pChild.get(), l_pA->GetChild( "Child" ) );
	EXPECT_EQ( nullptr, l_pA->GetChild( "GrandChild" ) );

	// The child is moved without being detached first, so AttachTo has to take it out of A's
	// children itself.
	l_pChild->AttachTo( l_pB.get() );
	EXPECT_FALSE( l_pA->HasChild( "Child" ) );
	EXPECT_EQ( l_pChild.get(), l_pB->GetChild( "Child" ) );
	EXPECT_EQ( l_pB.get(), l_pChild->GetParent() );

	// AddChild attaches as AttachTo does.
	l_pA->AddChild( l_pChild.get() );
	EXPECT_EQ( l_pA.get(), l_pChild->GetParent() );
	EXPECT_TRUE( l_pB->GetChilds().empty() );

	m_log.Clear();
	// An unknown name logs a line and leaves the present children alone.
	l_pA->DetachChild( String( "Nobody" ) );
	EXPECT_EQ( std::vector< std::string >{ "A - Can't remove SceneNode Nobody - Not in childs" }, m_log.Messages() );
	EXPECT_EQ( 1u, l_pA->GetChilds().size() );

	// Detaching by name clears the child's parent pointer and takes the displayable flag from its
	// whole subtree.
	l_pA->DetachChild( String( "Child" ) );
	EXPECT_EQ( nullptr, l_pChild->GetParent() );
	EXPECT_FALSE( l_pChild->IsDisplayable() );
	EXPECT_FALSE( l_pGrandChild->IsDisplayable() );
}

TEST_F( SceneNode, ATakenChildNameOrALoopIsRefusedAndNothingMoves )
{
	SceneNodePtr l_pA = Create( "A" );
	SceneNodePtr l_pB = Create( "B" );
	SceneNodePtr l_pChild = Create( "Child", l_pA.get() );
	// A node of the same name, outside the scene's registry.
	std::shared_ptr< Trivet3D::SceneNode > l_pTwin = std::make_shared< Trivet3D::SceneNode >( m_pScene.get(), "Child" );
	// B has no child of that name, so the twin can live there until it is sent to A.
	l_pTwin->AttachTo( l_pB.get() );
	m_log.Clear();

	l_pTwin->AttachTo( l_pA.get() );
	EXPECT_EQ( std::vector< std::string >{ Warning + "SceneNode :: AttachTo - Can't attach scene node Child to A - Another child has that name" }, m_log.Messages() );
	// A refused attach leaves the old link standing, so the name has to be checked before the twin
	// leaves B.
	EXPECT_EQ( l_pB.get(), l_pTwin->GetParent() );
	EXPECT_EQ( l_pChild.get(), l_pA->GetChild( "Child" ) );
	EXPECT_EQ( l_pTwin.get(), l_pB->GetChild( "Child" ) );

	m_log.Clear();
	// A would hang below its own child, and a walk down such a loop would not end.
	l_pA->AttachTo( l_pChild.get() );
	EXPECT_EQ( std::vector< std::string >{ Warning + "SceneNode :: AttachTo - Can't attach scene node A to Child - It would hang under itself" }, m_log.Messages() );
	EXPECT_EQ( &Root(), l_pA->GetParent() );
	// Attaching a node to itself is the shortest loop and is refused as well.
	l_pA->AttachTo( l_pA.get() );
	EXPECT_EQ( &Root(), l_pA->GetParent() );

	// Detaching the twin by pointer leaves the child of the same name where it is.
	l_pA->DetachChild( l_pTwin.get() );
	EXPECT_EQ( l_pChild.get(), l_pA->GetChild( "Child" ) );
	// This was the twin's last owner. Its destruction has to take its entry out of B, or B would
	// keep a dangling pointer.
	l_pTwin.reset();
	EXPECT_TRUE( l_pB->GetChilds().empty() );
}

TEST_F( SceneNode, ObjectsAreFoundByPointerAndRefusedOverATakenName )
{
	SceneNodePtr l_pNode = Create( "N" );
	SceneNodePtr l_pOther = Create( "O" );
	std::shared_ptr< PointLight > l_pLight = m_pScene->CreateLight< PointLight >( "L", l_pNode );
	// A geometry with the light's name: attached objects share one set of names per node, whatever
	// their type.
	GeometryPtr l_pSameName = std::make_shared< Geometry >( m_pScene.get(), nullptr, nullptr, "L" );
	m_log.Clear();

	l_pNode->AttachObject( l_pSameName.get() );
	EXPECT_EQ( std::vector< std::string >{ Warning + "SceneNode :: AttachObject - Can't attach object L to N - Another attached object has that name" }, m_log.Messages() );
	EXPECT_EQ( nullptr, l_pSameName->GetParent() );
	// The geometry is not attached here, but its name is in use. Looking it up by name would throw
	// out the light.
	l_pNode->DetachObject( l_pSameName.get() );
	EXPECT_EQ( l_pNode.get(), l_pLight->GetParent() );
	ASSERT_EQ( 1u, l_pNode->GetAttachedObjects().size() );
	EXPECT_EQ( l_pLight.get(), static_cast< Light * >( l_pNode->GetAttachedObjects().begin()->second ) );

	// Attaching elsewhere leaves the first node.
	l_pOther->AttachObject( l_pLight.get() );
	EXPECT_TRUE( l_pNode->GetAttachedObjects().empty() );
	EXPECT_EQ( l_pOther.get(), l_pLight->GetParent() );
	// The light has moved to the other node, so the name is free here and the same geometry is now
	// accepted.
	l_pNode->AttachObject( l_pSameName.get() );
	EXPECT_EQ( l_pNode.get(), l_pSameName->GetParent() );
}

TEST_F( SceneNode, DestroyingANodeDetachesItsObjectsAndOrphansItsChildren )
{
	// Kept out of the scene's registry, so that the reset below destroys the node.
	std::shared_ptr< Trivet3D::SceneNode > l_pNode = std::make_shared< Trivet3D::SceneNode >( m_pScene.get(), "Doomed" );
	l_pNode->AttachTo( &Root() );
	SceneNodePtr l_pChild = Create( "Child", l_pNode.get() );
	std::shared_ptr< PointLight > l_pLight = m_pScene->CreateLight< PointLight >( "L", l_pNode );
	GeometryPtr l_pGeometry = std::make_shared< Geometry >( m_pScene.get(), nullptr, l_pNode, "G" );
	// Moves the node away from the origin, so a light that followed its node would report (1, 2,
	// 3).
	l_pNode->Translate( 1.0f, 2.0f, 3.0f );
	ASSERT_EQ( 2u, l_pNode->GetAttachedObjects().size() );

	l_pNode.reset();
	EXPECT_EQ( nullptr, l_pLight->GetParent() );
	EXPECT_EQ( nullptr, l_pGeometry->GetParent() );
	EXPECT_EQ( nullptr, l_pChild->GetParent() );
	EXPECT_FALSE( l_pChild->IsDisplayable() );
	EXPECT_FALSE( Root().HasChild( "Doomed" ) );
	// The objects work on without a node: the light keeps the origin, the render reads no freed node.
	EXPECT_EQ( ( Point< float, 4 >( 0.0f, 0.0f, 0.0f, 1.0f ) ), l_pLight->GetPositionType() );
	m_pScene->Render( eTriangles, 0.0f );
	// Detaching an object whose node is already gone must not reach for that node.
	l_pGeometry->Detach();
}

TEST_F( SceneNode, RenamingReKeysTheParentAndTheScene )
{
	SceneNodePtr l_pParent = Create( "P" );
	SceneNodePtr l_pChild = Create( "C", l_pParent.get() );
	Create( "Taken", l_pParent.get() );

	// The name is the key in two places, the parent's children and the scene's registry, and both
	// have to move to the new one.
	EXPECT_TRUE( l_pChild->SetName( "Renamed" ) );
	EXPECT_EQ( l_pChild.get(), l_pParent->GetChild( "Renamed" ) );
	EXPECT_EQ( nullptr, l_pParent->GetChild( "C" ) );
	EXPECT_EQ( l_pChild, m_pScene->GetNode( "Renamed" ) );
	EXPECT_EQ( nullptr, m_pScene->GetNode( "C" ) );

	m_log.Clear();
	// The name belongs to a sibling, so the rename is refused before either key changes.
	EXPECT_FALSE( l_pChild->SetName( "Taken" ) );
	EXPECT_EQ( std::vector< std::string >{ Warning + "SceneNode :: SetName - Can't rename scene node Renamed to Taken - Another scene node with the same name already exists" }, m_log.Messages() );
	EXPECT_EQ( "Renamed", l_pChild->GetName() );
	// The root refuses to be renamed even to a free name.
	EXPECT_FALSE( Root().SetName( "Other" ) );

	// The renamed child is found and dropped by its parent, which keeps no stale entry.
	l_pParent->DetachChild( l_pChild.get() );
	// Only "Taken" is left under the parent.
	EXPECT_EQ( 1u, l_pParent->GetChilds().size() );
	m_pScene->RemoveNode( l_pChild );
	l_pChild.reset();
	// The node has been released by now, and the walk goes over its former parent's children, so a
	// stale entry would be read here.
	m_pScene->Render( eTriangles, 0.0f );
	m_pScene->Render( eTriangles, 0.0f );
}
