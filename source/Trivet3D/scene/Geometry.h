#pragma once

#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/SmoothingGroup.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Trivet3D
{
	class Mesh;
	class Scene;
	class SceneNode;
	class Subdivider;
	class Vertex;
	template< typename T, uint32_t N > class IdPoint;

	//! One instance of a mesh in a scene, drawn on its node; several geometries may share a mesh.
	/*!
	Its buffers are built on the render thread, by the scene's CreateList or by its own Render after a
	subdivision; it is drawn once they are built, while it is visible and its mesh is ready.
	*/
	class Geometry : public MovableObject
	{
	public:
		//! Hangs on the node when one is given; the normals mode starts as the scene's last one.
		Geometry( Scene * p_pScene, std::shared_ptr< Mesh > p_pMesh, std::shared_ptr< SceneNode > p_pNode, Trivet::String const & p_strName );
		Geometry( Geometry const & ) = delete;
		Geometry & operator=( Geometry const & ) = delete;
		~Geometry() override;

		//! Adds the mesh's face and vertex counts, sets its normals and builds its buffers.
		void CreateBuffers( eNORMALS_MODE p_eNormalsMode, unsigned int & p_uiNbFaces, unsigned int & p_uiNbVertex );
		//! Rebuilds the buffers when a subdivision asked for it, then draws every submesh in order.
		void Render( ePRIMITIVE_TYPE p_eDisplayMode ) override;
		void EndRender() override;
		bool Write( Trivet::Utils::File & p_file )const override;
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Load( Trivet::Utils::File & p_file ) override;
		void Cleanup();
		//! Subdivides one submesh of the mesh.
		/*!
		Without a thread the buffers are rebuilt at the next Render. With one the geometry is left as it was:
		the worker's own frame event rebuilds the submesh on the render thread, and the mesh, not ready in
		between, is not drawn.
		*/
		void Subdivide( unsigned int p_uiIndex, std::shared_ptr< Subdivider > p_pDivider, bool p_bThreaded );

		std::shared_ptr< Mesh > GetMesh()const { return m_pMesh; }
		void SetMesh( std::shared_ptr< Mesh > p_pMesh ) { m_pMesh = p_pMesh; }
		bool IsVisible()const { return m_bVisible; }
		void SetVisible( bool p_bVisible ) { m_bVisible = p_bVisible; }
		bool HasListsCreated()const { return m_bListsCreated; }
		eNORMALS_MODE GetNormalsMode()const { return m_eNormalsMode; }

	private:
		eNORMALS_MODE m_eNormalsMode;
		std::shared_ptr< Mesh > m_pMesh;
		bool m_bListsCreated;
		std::atomic< bool > m_bVisible;
		std::atomic< bool > m_bBuffersToRebuild;
	};

	typedef std::shared_ptr< Geometry > GeometryPtr;

	//! Diagnostic text of a mesh point: "IdPoint3r[<index>] - Buffer : [<address of its values>] - (x,y,z)".
	Trivet::String & operator<<( Trivet::String & p_strText, IdPoint< float, 3 > const & p_point );
	//! The same for a vertex, "Vertex[" standing for "IdPoint3r[".
	Trivet::String & operator<<( Trivet::String & p_strText, Vertex const & p_vertex );
}
