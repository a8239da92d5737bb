/*
 * Times the same scene-node matrix work twice: once through Pipeline's static matrix stack, once
 * on a std::vector of glm::mat4. Both cases take the same offset, angle, axis and node matrix and
 * run 64 nodes per iteration, so their items per second compare directly. The Pipeline case relies
 * on static state: the shader flag, the current matrix mode and the loaded identity are set before
 * its loop.
 */
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/Angle.h"
#include "trivetutils/Quaternion.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <vector>

using Trivet3D::Pipeline;

namespace
{
	//! The software matrix functions work only with the render system's shader flag set.
	class ShaderFlag : public Trivet3D::RenderSystem
	{
	public:
		static void Set( bool p_bValue ) { sm_useShaders = p_bValue; }
	};

	float const NodeMatrix[16] = { 1.0f, 0.5f, 0.0f, 0.0f, -0.25f, 2.0f, 0.1f, 0.0f, 0.3f, 0.0f, 1.5f, 0.0f, 2.0f, -1.0f, 0.5f, 1.0f };
	constexpr int NodesPerFrame = 64;
}

//! One scene node's transform, as a frame applies it: push, translate, rotate, multiply, pop.
static void PipelineMatrixChain( benchmark::State & p_state )
{
	// Set before the first Pipeline call and cleared after the loop, so that the flag does not
	// stay on for a benchmark run later in the process.
	ShaderFlag::Set( true );
	Pipeline::MatrixMode( Pipeline::eModelView );
	Pipeline::LoadIdentity();
	Pipeline::Point3 const l_position( 1.0f, -2.0f, 3.5f );
	Trivet::Math::Quaternion const l_rotation( Pipeline::Point3( 0.2f, 1.0f, 0.1f ), Trivet::Math::Angle::FromDegrees( 35.0f ) );

	for ( auto _ : p_state )
	{
		for ( int i = 0; i < NodesPerFrame; ++i )
		{
			Pipeline::PushMatrix();
			Pipeline::Translate( l_position );
			Pipeline::Rotate( l_rotation );
			Pipeline::MultMatrix( NodeMatrix );
			// Element 12 is the x translation in column order; reading it makes the chain's result
			// count as used.
			benchmark::DoNotOptimize( Pipeline::GetMatrix( Pipeline::eModelView ).const_ptr()[12] );
			Pipeline::PopMatrix();
		}
	}

	p_state.SetItemsProcessed( p_state.iterations() * NodesPerFrame );
	ShaderFlag::Set( false );
}
BENCHMARK( PipelineMatrixChain );

//! The same chain on a GLM matrix stack.
static void GlmMatrixChain( benchmark::State & p_state )
{
	std::vector< glm::mat4 > l_stack( 1, glm::mat4( 1.0f ) );
	// The stack never goes deeper than two matrices, so no push in the timed loop reallocates.
	l_stack.reserve( 32 );
	glm::vec3 const l_position( 1.0f, -2.0f, 3.5f );
	// The conjugate of a unit quaternion is its inverse, so this turns by -35 degrees about the
	// axis, which angleAxis needs at unit length.
	glm::quat const l_rotation = glm::conjugate( glm::angleAxis( glm::radians( 35.0f ), glm::normalize( glm::vec3( 0.2f, 1.0f, 0.1f ) ) ) );
	glm::mat4 const l_node = glm::make_mat4( NodeMatrix );

	for ( auto _ : p_state )
	{
		for ( int i = 0; i < NodesPerFrame; ++i )
		{
			l_stack.push_back( l_stack.back() );
			l_stack.back() = glm::translate( l_stack.back(), l_position );
			l_stack.back() = l_stack.back() * glm::mat4_cast( l_rotation );
			l_stack.back() = l_stack.back() * l_node;
			benchmark::DoNotOptimize( glm::value_ptr( l_stack.back() )[12] );
			l_stack.pop_back();
		}
	}

	p_state.SetItemsProcessed( p_state.iterations() * NodesPerFrame );
}
BENCHMARK( GlmMatrixChain );
