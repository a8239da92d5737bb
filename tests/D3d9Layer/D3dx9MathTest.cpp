// D3DX matrices against GLM: D3DX's row-major, row-vector memory is GLM's column-major, column-vector memory.
#include "D3d9Layer/D3dx9Math.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
	// One comparison: m_d3dx and m_glm build the same transform through the two libraries, and
	// m_strName labels a failure. The builders are called inside the loop, so nothing is computed
	// while the table is filled.
	struct MathCase
	{
		std::string m_strName;
		std::function< D3DXMATRIX() > m_d3dx;
		std::function< glm::mat4() > m_glm;
	};

	// Adapts the D3DX builders that take an out pointer and three floats, such as translation and
	// scaling, to return by value, so a case can use the result inside an expression. The
	// builder's returned pointer is ignored because l_m is filled in place.
	D3DXMATRIX Make( D3DXMATRIX * ( *p_pfn )( D3DXMATRIX *, float, float, float ), float p_x, float p_y, float p_z )
	{
		D3DXMATRIX l_m;
		p_pfn( &l_m, p_x, p_y, p_z );
		return l_m;
	}

	// The axis goes in at the length given. The case with (1, 2, -3) therefore expects
	// D3DXMatrixRotationAxis to normalise it, while the GLM side calls normalize itself.
	D3DXMATRIX Rotation( float p_x, float p_y, float p_z, float p_angle )
	{
		D3DXMATRIX l_m;
		D3DXVECTOR3 l_axis( p_x, p_y, p_z );
		D3DXMatrixRotationAxis( &l_m, &l_axis, p_angle );
		return l_m;
	}
}

TEST( D3dx9Math, MatchesGlmFormulas )
{
	float const l_pi = 3.14159265f;
	// The D3DX lambdas dereference the pointer the function returns, which copies the matrix out
	// before the local l_m ends. Where the two libraries take different arguments they are
	// converted by hand: a width of 2.0 and height of 1.5 become a frustum from -1 to 1 and from
	// -0.75 to 0.75.
	std::vector< MathCase > const l_cases =
	{
		{ "identity", [] { D3DXMATRIX l_m; return *D3DXMatrixIdentity( &l_m ); }, [] { return glm::mat4( 1.0f ); } },
		{ "translation", [] { return Make( D3DXMatrixTranslation, 1.5f, -2.0f, 3.25f ); }, [] { return glm::translate( glm::mat4( 1.0f ), glm::vec3( 1.5f, -2.0f, 3.25f ) ); } },
		{ "scaling", [] { return Make( D3DXMatrixScaling, 2.0f, 0.5f, -3.0f ); }, [] { return glm::scale( glm::mat4( 1.0f ), glm::vec3( 2.0f, 0.5f, -3.0f ) ); } },
		{ "rotation x", [] { return Rotation( 1, 0, 0, 0.7f ); }, [] { return glm::rotate( glm::mat4( 1.0f ), 0.7f, glm::vec3( 1, 0, 0 ) ); } },
		{ "rotation unnormalised axis", [] { return Rotation( 1, 2, -3, -1.1f ); }, [] { return glm::rotate( glm::mat4( 1.0f ), -1.1f, glm::normalize( glm::vec3( 1, 2, -3 ) ) ); } },
		{ "perspective fov", [=] { D3DXMATRIX l_m; return *D3DXMatrixPerspectiveFovLH( &l_m, l_pi / 2.0f, 1.0f, 1.0f, 100.0f ); }, [=] { return glm::perspectiveLH_ZO( l_pi / 2.0f, 1.0f, 1.0f, 100.0f ); } },
		{ "perspective fov aspect", [] { D3DXMATRIX l_m; return *D3DXMatrixPerspectiveFovLH( &l_m, 0.8f, 4.0f / 3.0f, 0.5f, 40.0f ); }, [] { return glm::perspectiveLH_ZO( 0.8f, 4.0f / 3.0f, 0.5f, 40.0f ); } },
		{ "perspective width height", [] { D3DXMATRIX l_m; return *D3DXMatrixPerspectiveLH( &l_m, 2.0f, 1.5f, 1.0f, 50.0f ); }, [] { return glm::frustumLH_ZO( -1.0f, 1.0f, -0.75f, 0.75f, 1.0f, 50.0f ); } },
		{ "ortho off centre", [] { D3DXMATRIX l_m; return *D3DXMatrixOrthoOffCenterLH( &l_m, -1.0f, 3.0f, -2.0f, 1.0f, 0.5f, 10.0f ); }, [] { return glm::orthoLH_ZO( -1.0f, 3.0f, -2.0f, 1.0f, 0.5f, 10.0f ); } },
		{ "look at", [] { D3DXMATRIX l_m; D3DXVECTOR3 l_eye( 1, 2, -5 ), l_at( 0, 0, 0 ), l_up( 0, 1, 0 ); return *D3DXMatrixLookAtLH( &l_m, &l_eye, &l_at, &l_up ); }
			, [] { return glm::lookAtLH( glm::vec3( 1, 2, -5 ), glm::vec3( 0 ), glm::vec3( 0, 1, 0 ) ); } },
		// a.b applies a first: GLM's b * a.
		{ "multiply", [] { D3DXMATRIX l_a = Make( D3DXMatrixTranslation, 1, 2, 3 ), l_b = Rotation( 0, 1, 0, 0.5f ), l_m; return *D3DXMatrixMultiply( &l_m, &l_a, &l_b ); }
			, [] { return glm::rotate( glm::mat4( 1.0f ), 0.5f, glm::vec3( 0, 1, 0 ) ) * glm::translate( glm::mat4( 1.0f ), glm::vec3( 1, 2, 3 ) ); } },
		{ "scale, translate, top", [] { D3DXMATRIX l_top = Rotation( 1, 1, 0, 0.3f ); D3DXMATRIX l_t = Make( D3DXMatrixTranslation, 0, 0, 5 ), l_s = Make( D3DXMatrixScaling, 2, 2, 2 ); return l_s * l_t * l_top; }
			, [] { return glm::rotate( glm::mat4( 1.0f ), 0.3f, glm::normalize( glm::vec3( 1, 1, 0 ) ) ) * glm::translate( glm::mat4( 1.0f ), glm::vec3( 0, 0, 5 ) ) * glm::scale( glm::mat4( 1.0f ), glm::vec3( 2 ) ); } },
		{ "transpose", [] { D3DXMATRIX l_t = Make( D3DXMatrixTranslation, 4, 5, 6 ), l_m; return *D3DXMatrixTranspose( &l_m, &l_t ); }, [] { return glm::transpose( glm::translate( glm::mat4( 1.0f ), glm::vec3( 4, 5, 6 ) ) ); } },
	};
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		D3DXMATRIX l_d3dx = l_case.m_d3dx();
		glm::mat4 l_glm = l_case.m_glm();
		// Both matrices are read as sixteen floats in memory order, with no transpose. In the
		// translation case element 12 is _41 on one side and column 3, row 0 on the other, and
		// both hold 1.5.
		float const * l_pExpected = glm::value_ptr( l_glm );
		for ( int l_i = 0; l_i < 16; ++l_i )
		{
			// EXPECT rather than ASSERT, so one run reports each wrong element, which helps to
			// tell a transposed matrix from a wrong sign.
			EXPECT_NEAR( l_pExpected[l_i], ( &l_d3dx._11 )[l_i], 1e-5f ) << "element " << l_i;
		}
	}
}

TEST( D3dx9Math, TransformsRowVectors )
{
	// With row vectors the left factor acts first: rotate about z, then translate.
	D3DXMATRIX l_m = Rotation( 0, 0, 1, 0.9f ) * Make( D3DXMatrixTranslation, 1, -2, 3 );
	D3DXVECTOR3 l_v( 0.5f, 2.0f, -1.0f );
	D3DXVECTOR4 l_out;
	D3DXVec3Transform( &l_out, &l_v, &l_m );
	// make_mat4 reads the rows of l_m as columns, so GLM's M * v equals the row vector times l_m.
	// The w of 1 is what D3DXVec3Transform assumes for a three-component input.
	glm::vec4 l_expected = glm::make_mat4( &l_m._11 ) * glm::vec4( 0.5f, 2.0f, -1.0f, 1.0f );
	EXPECT_NEAR( l_expected.x, l_out.x, 1e-5f );
	EXPECT_NEAR( l_expected.y, l_out.y, 1e-5f );
	EXPECT_NEAR( l_expected.z, l_out.z, 1e-5f );
	EXPECT_NEAR( l_expected.w, l_out.w, 1e-5f );
	// The perspective's clip depth: near at 0, far at 1 after the divide.
	D3DXMATRIX l_proj;
	// With near 2 and far 20, depth is scaled by 20/18 and shifted by -40/18, and w takes the view
	// z. So z = 2 gives 0 over 2, and z = 20 gives 20 over 20.
	D3DXMatrixPerspectiveFovLH( &l_proj, 1.0f, 1.0f, 2.0f, 20.0f );
	D3DXVECTOR3 l_near( 0, 0, 2 ), l_far( 0, 0, 20 );
	D3DXVec3Transform( &l_out, &l_near, &l_proj );
	// D3DXVec3Transform leaves the result undivided, so the test divides by w itself.
	EXPECT_NEAR( 0.0f, l_out.z / l_out.w, 1e-6f );
	D3DXVec3Transform( &l_out, &l_far, &l_proj );
	EXPECT_NEAR( 1.0f, l_out.z / l_out.w, 1e-6f );
}
