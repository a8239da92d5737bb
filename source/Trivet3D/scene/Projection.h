#pragma once

#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Pattern.h"

#include <memory>

namespace Trivet3D
{
	//! A mesh extruded from a pattern of points along an axis: face count rings, each one step further.
	/*!
	The pattern's own points are the first ring. A closed pattern whose ends differ is closed by a copy
	of its last point before its first. Each segment of the pattern makes a strip of quads in a smoothing
	group of its own. Along a ring, v grows with the squared segment lengths from 0 to 1.
	A null depth, no face or too many build nothing, with a warning logged.
	*/
	class Projection : public Mesh
	{
	public:
		typedef Pattern< IdPoint< float, 3 > > PatternType;
		typedef std::shared_ptr< PatternType > PatternPtr;

	public:
		Projection( MeshManager * p_pManager, PatternPtr const & p_pPattern, Trivet::Math::Point< float, 3 > const & p_ptAxis, bool p_bClosed, float p_fDepth, uint32_t p_uiNbFaces, Trivet::String const & p_strName );
		Projection( Projection const & p_other ) = default;
		Projection & operator=( Projection const & p_other ) = default;
		~Projection()override;

		void Modify( PatternPtr const & p_pPattern, Trivet::Math::Point< float, 3 > const & p_ptAxis, bool p_bClosed, float p_fDepth, uint32_t p_uiNbFaces );
		void GeneratePoints()override;

		PatternPtr const & GetPattern()const { return m_pPattern; }
		Trivet::Math::Point< float, 3 > const & GetStep()const { return m_ptStep; }
		float GetDepth()const { return m_fDepth; }
		bool IsClosed()const { return m_bClosed; }
		uint32_t GetNbFaces()const { return m_uiNbFaces; }

	private:
		void _setParameters( PatternPtr const & p_pPattern, Trivet::Math::Point< float, 3 > const & p_ptAxis, bool p_bClosed, float p_fDepth, uint32_t p_uiNbFaces );

	private:
		PatternPtr m_pPattern;
		Trivet::Math::Point< float, 3 > m_ptStep;
		float m_fDepth;
		bool m_bClosed;
		uint32_t m_uiNbFaces;
	};
}
