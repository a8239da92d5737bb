#pragma once

#include "Trivet3D/scene/Mesh.h"

#include <cstdint>
#include <vector>

namespace Trivet3D
{
	//! A sphere made from a regular icosahedron refined (face count - 1) times around the origin.
	/*!
	Each refinement splits every triangle into four, the new points on the arc between the edge's ends,
	so after p passes there are 20 x 4^p faces and 10 x 4^p + 2 points, all at the radius. Texture
	coordinates are the spherical angles (theta, phi) of the vertex normals, in radians.
	A negative radius is taken positive; a null radius, or more passes than the generator allows, builds
	nothing, with a warning logged.
	*/
	class Icosaedron : public Mesh
	{
	public:
		Icosaedron( MeshManager * p_pManager, float p_fRadius, uint32_t p_uiNbFaces, Trivet::String const & p_strName );
		Icosaedron( Icosaedron const & p_other ) = default;
		Icosaedron & operator=( Icosaedron const & p_other ) = default;
		~Icosaedron()override;

		void Modify( float p_fRadius, uint32_t p_uiNbFaces );
		void GeneratePoints()override;
		//! The mesh's normals, then every vertex of the first submesh gets the angles of its normal as
		//! texture coordinates; a normal on the z axis, or null, gets phi = 0.
		void ComputeNormals( bool p_bReverted = false )override;

		float GetRadius()const { return m_fRadius; }
		uint32_t GetNbFaces()const { return m_uiNbFaces; }

	private:
		//! One refinement pass around the origin of the points (x, y, z after x, y, z) and faces (three point
		//! indices each). Each face also has the numbers of its edges (a, b), (b, c) and (c, a), below
		//! p_uiEdges: they are renumbered for the refined faces.
		static void _refine( std::vector< float > & p_arrayPoints, std::vector< uint32_t > & p_arrayFaces, std::vector< uint32_t > & p_arrayFaceEdges, uint32_t & p_uiEdges );

	private:
		float m_fRadius;
		uint32_t m_uiNbFaces;
	};
}
